#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// A schedule file in a folder of its own, written and read behind the
// program's back, as another program would.
class ScheduleFile
{
public:
    ScheduleFile();

    [[nodiscard]] QString path() const { return m_path; }
    // Stores a row of column values as the schedule keeps them (ISO dates and
    // times, 0/1); gives its ID.
    qint64 insert(const QVariantMap &row) const;
    // Every row as stored, in ID order.
    [[nodiscard]] QList<QVariantMap> rows() const;
    // Runs one statement with `values` bound; false when it fails.
    bool exec(const QString &sql, const QVariantList &values = {}) const;

    // The whole file locked by another program until the lock goes.
    class Lock
    {
    public:
        explicit Lock(const QString &path);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        QString m_name;
    };
    [[nodiscard]] std::unique_ptr<Lock> lockExclusively() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
