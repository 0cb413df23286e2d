#pragma once

#include "shared/Services.h"

#include <QObject>
#include <QString>

class Alarm;
class QWidget;

// The program object: the values all windows share, each changed through its
// setter, which tells whoever listens; the services; and the way one window
// reaches another. Windows never include each other.
class Program : public QObject
{
    Q_OBJECT
public:
    ~Program() override;

    // Full path of the schedule file.
    [[nodiscard]] const QString &dbPath() const noexcept { return m_dbPath; }
    void setDbPath(const QString &path);
    // The command text the editor remembered last; while set, OK shows the run log.
    [[nodiscard]] const QString &lastCmdText() const noexcept { return m_lastCmdText; }
    void setLastCmdText(const QString &text);
    // Title of the run-log message box.
    [[nodiscard]] const QString &msgTitle() const noexcept { return m_msgTitle; }
    void setMsgTitle(const QString &title);

    // The schedule named on the command line (--schedule), used instead of the
    // usual one; empty when none was named.
    QString scheduleAsked;
    // The file the sizable windows keep their size and place in between runs;
    // empty keeps nothing.
    QString settingsPath;
    // Asked for on the command line, as at login: the clock window starts with
    // "Run Queued Commands" ticked and "Beep On/Off" unticked, the other way
    // round unless asked.
    bool runQueuedAtStart = false;

    // The clock's alarm, with the editor's date override.
    [[nodiscard]] virtual Alarm &alarm() const = 0;
    [[nodiscard]] virtual TimeSource &time() const = 0;
    [[nodiscard]] virtual Beeper &beeper() const = 0;
    [[nodiscard]] virtual Dialogs &dialogs() const = 0;
    [[nodiscard]] virtual Launcher &launcher() const = 0;
    [[nodiscard]] virtual Registry &registry() const = 0;
    [[nodiscard]] virtual ProcessStarter &processes() const = 0;
    [[nodiscard]] virtual Attention &attention() const = 0;

    // Each shows its window, creating it (and running its load) when it has
    // none, and brings it to the front.
    virtual void showClock() = 0;
    virtual void showEditor() = 0;
    virtual void showList() = 0;
    virtual void showAbout() = 0;
    // Closes every window but `keep`, each as its own close does (the editor
    // stores its change or asks); false when one of them stays open.
    virtual bool closeOtherWindows(const QWidget *keep) = 0;

    // The clock window's alarm time text (the editor starts from it).
    [[nodiscard]] virtual QString clockAlarmTime() = 0;
    // The ID of the row the editor shows; empty while it shows none or is closed.
    [[nodiscard]] virtual QString editorRowKey() const = 0;
    // Shows in the editor the row whose ID reads `id`, opening the editor when
    // it is closed. Changes nothing when the editor has no rows.
    virtual void editorShowRow(const QString &id) = 0;

signals:
    void dbPathChanged(const QString &path);
    void lastCmdTextChanged(const QString &text);
    void msgTitleChanged(const QString &title);

private:
    QString m_dbPath;
    QString m_lastCmdText;
    QString m_msgTitle;
};
