#include "ChimewellProgram.h"

#include "DesktopLauncher.h"
#include "SoundSystem.h"
#include "SystemRegistry.h"
#include "ToolkitBeeper.h"
#include "clockFrm.h"

#include <QWidget>

ChimewellProgram::ChimewellProgram(Services services, std::function<void()> onLastWindowClosed)
    : m_services(std::move(services)), m_onLastWindowClosed(std::move(onLastWindowClosed))
{
}

ChimewellProgram::~ChimewellProgram()
{
    // Windows go before the services they use.
    delete m_about.data();
    delete m_list.data();
    delete m_editor.data();
    delete m_clock.data();
}

void ChimewellProgram::adopt(QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, [this](QObject *gone) { windowGone(gone); });
}

void ChimewellProgram::windowGone(QObject *gone)
{
    // A widget says it is destroyed before its slot's pointer empties.
    const auto open = [gone](QObject *window) { return window && window != gone; };
    if (!anyWindowOpen(open) && m_onLastWindowClosed)
        m_onLastWindowClosed();
}

bool ChimewellProgram::anyWindowOpen(const std::function<bool(QObject *)> &open) const
{
    return open(m_clock) || open(m_editor) || open(m_list) || open(m_about);
}

clockFrm &ChimewellProgram::clock()
{
    if (!m_clock) {
        m_clock = new clockFrm(*this);
        adopt(m_clock);
        m_clock->Form_Load();
    }
    return *m_clock;
}

bool ChimewellProgram::showClock()
{
    const bool existed = m_clock;
    clockFrm &window = clock();
    if (existed)
        window.show();
    return true;
}

commandFrm2 &ChimewellProgram::editor()
{
    if (!m_editor) {
        m_editor = new commandFrm2(*this);
        adopt(m_editor);
        m_editor->Form_Load();
    }
    return *m_editor;
}

bool ChimewellProgram::showEditor()
{
    const bool existed = m_editor;
    commandFrm2 &window = editor();
    if (existed)
        window.show();
    return true;
}

bool ChimewellProgram::showList()
{
    if (m_list) {
        m_list->show();
        return true;
    }
    m_list = new commandsTbl(*this);
    adopt(m_list);
    m_list->Form_Load();
    return true;
}

bool ChimewellProgram::showAbout()
{
    if (m_about) {
        m_about->show();
        return true;
    }
    m_about = new frmAbout(*this);
    adopt(m_about);
    m_about->Form_Load();
    return true;
}

QString ChimewellProgram::clockAlarmTime()
{
    return clock().alarmTime();
}

void ChimewellProgram::editorShowRow(const QString &id)
{
    editor().showRow(id);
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
    return s;
}
