#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One clock per user and schedule: a second start on the same schedule
// brings the running clock's window to the front and ends, so there are
// never two alarms and two runners on one schedule. A start on another
// schedule runs a clock of its own.
class OneClock final : public QObject
{
    Q_OBJECT
public:
    explicit OneClock(const QString &schedulePath, QObject *parent = nullptr);

    enum class Start {
        // No clock runs on this schedule: later starts find this one.
        First,
        // The clock running on it was asked to show its window.
        Shown,
        // Later starts cannot find this clock: it runs alone.
        Alone,
    };
    // Asks a clock running on this schedule to show its window, or else
    // becomes the one later starts find.
    [[nodiscard]] Start start();

    // Where this clock is heard: a socket in the user's runtime folder, open
    // to the user alone; empty where there is no such folder.
    [[nodiscard]] const QString &name() const noexcept { return m_name; }

signals:
    // A later start asked for the clock window.
    void showAsked();

private:
    [[nodiscard]] bool askToShow() const;
    void answer();

    QString m_name;
    QLocalServer m_server;
};
