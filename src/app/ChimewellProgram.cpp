#include "app/ChimewellProgram.h"

#include "about/SystemRegistry.h"
#include "clock/clockFrm.h"
#include "desktop/DesktopAttention.h"
#include "desktop/DesktopLauncher.h"
#include "desktop/DesktopSound.h"
#include "desktop/QtDialogs.h"
#include "shared/PacedBeeper.h"
#include "shared/SoundSystem.h"

#include <QWidget>

ChimewellProgram::ChimewellProgram(Services services, std::function<void()> onLastWindowClosed)
    : m_services(std::move(services)),
      m_alarm(std::make_unique<Alarm>(*m_services.time, *m_services.beeper, *m_services.attention)),
      m_onLastWindowClosed(std::move(onLastWindowClosed))
{
    // The notification's Show brings up the clock, created if it was closed.
    QObject::connect(m_alarm.get(), &Alarm::showAsked, m_alarm.get(), [this] { showClock(); });
}

ChimewellProgram::~ChimewellProgram()
{
    // Windows go before the services they use.
    delete m_about.data();
    delete m_list.data();
    delete m_editor.data();
    delete m_clock.data();
}

bool ChimewellProgram::closeOtherWindows(const QWidget *keep)
{
    // The editor first: it may keep the user in to mend a change it cannot
    // store, and then nothing else closes.
    for (QWidget *window : std::initializer_list<QWidget *>{m_editor, m_list, m_about, m_clock}) {
        if (window && window != keep && !window->close())
            return false;
    }
    return true;
}

void ChimewellProgram::adopt(QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    ++m_openWindows;
    QObject::connect(window, &QObject::destroyed, [this] { windowGone(); });
}

void ChimewellProgram::windowGone()
{
    // Counted, not asked of the slots: while a window is destroyed its slot
    // still points at it, but it is no longer a window of its own class.
    if (--m_openWindows == 0 && m_onLastWindowClosed)
        m_onLastWindowClosed();
}

template <typename Window> Window &ChimewellProgram::ensure(QPointer<Window> &slot)
{
    if (!slot) {
        slot = new Window(*this);
        adopt(slot);
        slot->Form_Load();
    }
    return *slot;
}

template <typename Window> void ChimewellProgram::bringUp(QPointer<Window> &slot)
{
    // A window shown again comes to the front, also from behind another.
    const bool existed = slot;
    Window &window = ensure(slot);
    if (existed)
        window.show();
    window.raise();
    window.activateWindow();
}

void ChimewellProgram::showClock()
{
    bringUp(m_clock);
}

void ChimewellProgram::showEditor()
{
    bringUp(m_editor);
}

void ChimewellProgram::showList()
{
    bringUp(m_list);
}

void ChimewellProgram::showAbout()
{
    bringUp(m_about);
}

QString ChimewellProgram::clockAlarmTime()
{
    ensure(m_clock);
    return m_alarm->timeText();
}

QString ChimewellProgram::editorRowKey() const
{
    return m_editor ? m_editor->shownKey() : QString();
}

void ChimewellProgram::editorShowRow(const QString &id)
{
    ensure(m_editor).showRow(id);
}

Services ChimewellProgram::systemServices()
{
    Services s;
    s.time = std::make_unique<SystemTimeSource>();
    s.beeper = std::make_unique<PacedBeeper>(alarmSound(desktopSoundSystem(), toolkitBeep()));
    s.dialogs = std::make_unique<QtDialogs>();
    s.registry = std::make_unique<SystemRegistry>();
    s.processes = std::make_unique<SystemProcessStarter>();
    s.launcher = std::make_unique<DesktopLauncher>();
    s.attention = std::make_unique<DesktopAttention>();
    return s;
}
