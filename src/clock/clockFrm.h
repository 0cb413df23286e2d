#pragma once

#include "AlarmReader.h"
#include "AlarmRule.h"
#include "Attention.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QWidget>

#include <memory>

class AlarmField;
class ArrowImage;
class DueCommandRunner;
class Program;
class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordSet;
class SecondTicker;

// The clock window: the time, the alarm and its settings, and the once-a-second
// hand-over to the runner of due commands. Its tick goes on while it is hidden.
class clockFrm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int longAlarmBeeps = 30;
    // How far "Snooze 5 minutes" on the alarm's notification moves the alarm.
    static constexpr int snoozeMinutes = 5;

    explicit clockFrm(Program &program, QWidget *parent = nullptr);
    ~clockFrm() override;

    void Form_Load();
    // One tick; the window's own timer calls it just after each whole second.
    void Timer1_Timer();
    void beepIt();
    void runCommands_();

    [[nodiscard]] const QString &runLog() const;
    [[nodiscard]] QString alarmTime() const;
    [[nodiscard]] bool isTicking() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void OKButton_Click();
    void beepBx_Click();
    // Switches Beep off again, saying why, when the alarm cannot be read.
    [[nodiscard]] bool refuseUnreadableAlarm();
    void arrowLeft2_Click();
    void arrowRight2_Click();
    void arrowLeft1_Click();
    void arrowRight1_Click();
    void runBtn_Click();
    void aboutBtn_Click();
    void exitBtn_Click();

    void buildControls();
    void tick();
    void stepDate(int days);
    // A tick on which the alarm sounds, and the end of its ringing.
    void ringing(AlarmRule::State alarm);
    void endRinging();
    // The user's choice on the alarm's notification.
    void notificationAnswered(Attention::Answer answer);

    Program &m_program;
    QLabel *clockTime = nullptr;
    QCheckBox *beepBx = nullptr;
    QLineEdit *beepTime = nullptr;
    QLineEdit *beepDate = nullptr;
    ArrowImage *arrowLeft2 = nullptr;
    ArrowImage *arrowRight2 = nullptr;
    ArrowImage *arrowLeft1 = nullptr;
    ArrowImage *arrowRight1 = nullptr;
    QFrame *Frame1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *runBtn = nullptr;
    QFrame *Frame2 = nullptr;
    QCheckBox *check2 = nullptr;
    QPushButton *aboutBtn = nullptr;
    QPushButton *exitBtn = nullptr;
    SecondTicker *Timer1 = nullptr;
    // What the alarm tests: the fields' texts, typing taken only once it counts.
    AlarmField *m_alarmTime = nullptr;
    AlarmField *m_alarmDate = nullptr;

    std::unique_ptr<DueCommandRunner> m_runner;
    AlarmReader m_alarm;
    // From the first tick that sounds the alarm until it is acknowledged or
    // moved: its notification is up.
    bool m_ringing = false;
};
