#pragma once

#include "about/frmAbout.h"
#include "clock/clockFrm.h"
#include "editor/commandFrm2.h"
#include "editor/commandsTbl.h"
#include "shared/Alarm.h"
#include "shared/Program.h"

#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

// The program object: owns the shared values, the services and one slot per
// window. A window is created on first use and its slot empties when it
// closes; when no window is left, the program ends.
class ChimewellProgram final : public Program
{
public:
    explicit ChimewellProgram(Services services, std::function<void()> onLastWindowClosed = {});
    ~ChimewellProgram() override;

    [[nodiscard]] TimeSource &time() const override { return *m_services.time; }
    [[nodiscard]] Beeper &beeper() const override { return *m_services.beeper; }
    [[nodiscard]] Dialogs &dialogs() const override { return *m_services.dialogs; }
    [[nodiscard]] Launcher &launcher() const override { return *m_services.launcher; }
    [[nodiscard]] Registry &registry() const override { return *m_services.registry; }
    [[nodiscard]] ProcessStarter &processes() const override { return *m_services.processes; }
    [[nodiscard]] Attention &attention() const override { return *m_services.attention; }
    [[nodiscard]] Alarm &alarm() const override { return *m_alarm; }

    void showClock() override;
    void showEditor() override;
    void showList() override;
    void showAbout() override;
    bool closeOtherWindows(const QWidget *keep) override;
    [[nodiscard]] QString clockAlarmTime() override;
    [[nodiscard]] QString editorRowKey() const override;
    void editorShowRow(const QString &id) override;

    // The windows open now, or null; the accessors create nothing.
    [[nodiscard]] clockFrm *clockWindow() const { return m_clock; }
    [[nodiscard]] commandFrm2 *editorWindow() const { return m_editor; }
    [[nodiscard]] commandsTbl *listWindow() const { return m_list; }
    [[nodiscard]] frmAbout *aboutWindow() const { return m_about; }

    // The real services of the desktop.
    [[nodiscard]] static Services systemServices();

private:
    // The window in `slot`, created (and loaded) when it has none.
    template <typename Window> Window &ensure(QPointer<Window> &slot);
    template <typename Window> void bringUp(QPointer<Window> &slot);
    void adopt(QWidget *window);
    void windowGone();

    Services m_services;
    std::unique_ptr<Alarm> m_alarm;
    std::function<void()> m_onLastWindowClosed;
    // Windows created and not yet destroyed.
    int m_openWindows = 0;
    QPointer<clockFrm> m_clock;
    QPointer<commandFrm2> m_editor;
    QPointer<commandsTbl> m_list;
    QPointer<frmAbout> m_about;
};
