#pragma once

#include <QString>
#include <QStringList>

// Starts a program directly, detached, with no command interpreter between.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;
    virtual bool start(const QString &program, const QStringList &arguments = {}) = 0;
    // The full path of a program found on the PATH, or empty.
    [[nodiscard]] virtual QString findProgram(const QString &name) const = 0;
    [[nodiscard]] virtual bool fileExists(const QString &path) const = 0;
};

class SystemProcessStarter final : public ProcessStarter
{
public:
    bool start(const QString &program, const QStringList &arguments) override;
    [[nodiscard]] QString findProgram(const QString &name) const override;
    [[nodiscard]] bool fileExists(const QString &path) const override;
};
