#include "app/BackgroundRunner.h"

#include "schedule/DueCommandRunner.h"
#include "shared/AppInfo.h"
#include "shared/Attention.h"
#include "shared/LineBreak.h"
#include "shared/Log.h"
#include "shared/SecondTicker.h"

#include <utility>

namespace {
// How often a stop looks whether the launches it waits for are answered.
constexpr int settlingCheckMs = 100;
} // namespace

BackgroundRunner::BackgroundRunner(TimeSource &time, Launcher &launcher, Beeper &beeper,
                                   Attention &attention, QString schedulePath, QObject *parent)
    : QObject(parent), m_attention(attention), m_schedulePath(std::move(schedulePath))
{
    // Launches belong to no window; a stop turns the runner off as the
    // clock window's box does.
    m_runner = std::make_unique<DueCommandRunner>(
        time, launcher, beeper, [this] { return m_schedulePath; }, nullptr,
        [this] { return !m_stopping; },
        [this](const QString &text) {
            qCWarning(lcBackground).noquote() << text;
            m_attention.tell(AppInfo::title(), text);
        });
    m_ticker = new SecondTicker(
        time, [this] { tick(); }, this);
    m_settling.setInterval(settlingCheckMs);
    connect(&m_settling, &QTimer::timeout, this, &BackgroundRunner::stopWhenSettled);
}

BackgroundRunner::~BackgroundRunner() = default;

bool BackgroundRunner::start()
{
    if (m_one.take(m_schedulePath) == RunnerLock::Take::HeldElsewhere)
        return false;
    qCInfo(lcBackground).noquote() << "Running the queued commands of" << m_schedulePath;
    m_ticker->start();
    // The first pass now, not a second later.
    tick();
    return true;
}

void BackgroundRunner::tick()
{
    // A failing pass never stops the ticks: the next one tries again.
    try {
        m_runner->runCommands_();
    } catch (const std::exception &e) {
        // Told to the user once where it matters; not in the log each second.
        qCDebug(lcBackground) << "A pass ended early:" << e.what();
    } catch (...) {
        qCWarning(lcBackground) << "A pass failed";
    }
    logLaunches();
}

void BackgroundRunner::logLaunches()
{
    // What the clock lists under OK, for the journal: each command launched
    // and what became of it, a second later at most.
    // Taken, not kept: the journal holds it.
    const QStringList launches = m_runner->takeRunLog().split(crlf + crlf, Qt::SkipEmptyParts);
    for (QString launch : launches)
        qCInfo(lcBackground).noquote() << launch.replace(crlf, QStringLiteral(": "));
}

void BackgroundRunner::stop(std::function<void()> stopped)
{
    m_stopped = std::move(stopped);
    m_stopping = true;
    m_ticker->stop();
    // A pass under way ends at its next step; its rows not yet claimed stay
    // pending for the next runner.
    tick();
    stopWhenSettled();
    if (m_stopped)
        m_settling.start();
}

void BackgroundRunner::stopWhenSettled()
{
    if (!m_runner->isSettled())
        return;
    m_settling.stop();
    logLaunches();
    if (m_stopped)
        std::exchange(m_stopped, {})();
}
