#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

// One runner of queued commands per schedule: the clock window's or a
// background runner's. The lock lives in the user's runtime folder, named
// after the schedule however it was named, and the system lets it go when
// its holder ends, even when killed, so a schedule is never left unrun.
class RunnerLock
{
public:
    enum class Take {
        // Held by this lock: its runner runs the schedule.
        Held,
        // Another runner holds it; this one is to leave the schedule alone.
        HeldElsewhere,
        // No lock can be had here (no runtime folder, a file that cannot be
        // made): the runner runs anyway, its stores keep launches single.
        Unavailable,
    };

    // `role` tells locks of one schedule apart: the runner's, and the one a
    // background runner holds for its whole life.
    explicit RunnerLock(QString role = QStringLiteral("runner")) : m_role(std::move(role)) {}
    ~RunnerLock();
    RunnerLock(const RunnerLock &) = delete;
    RunnerLock &operator=(const RunnerLock &) = delete;

    // Takes the lock of `schedulePath` without waiting, letting go of
    // another schedule's first. Cheap while it already holds that one.
    [[nodiscard]] Take take(const QString &schedulePath);
    void release();
    [[nodiscard]] bool holds() const noexcept;
    // Why the last take() found no lock to be had.
    [[nodiscard]] const QString &failure() const noexcept { return m_failure; }

    // The lock's file for a schedule; empty where there is no runtime folder.
    [[nodiscard]] static QString fileFor(const QString &schedulePath, const QString &role);

private:
    QString m_role;
    // The schedule held, as it was named to take().
    QString m_schedule;
    QString m_failure;
    // The open lock file (a descriptor, or a handle on Windows); -1 for none.
    qintptr m_file = -1;
};
