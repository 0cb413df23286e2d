#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class Alarm;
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
class SecondTicker;

// The clock window: the time, the alarm's settings, and the once-a-second tick
// that checks the alarm and hands over to the runner of due commands. Its tick
// goes on while it is hidden.
class clockFrm : public QWidget
{
    Q_OBJECT
public:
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
    // The box says when another runner has the schedule's queued commands.
    void showWhoRuns();
    void stepDate(int days);
    // The fields and boxes follow the alarm when the program changes it.
    void followAlarm();
    void optionClick();

    Program &m_program;
    Alarm &m_alarm;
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
    // The fields' texts reach the alarm through these, typing only once it counts.
    AlarmField *m_alarmTime = nullptr;
    AlarmField *m_alarmDate = nullptr;

    std::unique_ptr<DueCommandRunner> m_runner;
    bool m_runsElsewhere = false;
};
