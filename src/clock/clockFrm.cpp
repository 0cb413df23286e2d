/*
 * Builds the clock window over the program's alarm and keeps the two in step both ways: typed text
 * reaches the Alarm through two AlarmField objects once it is taken, and followAlarm makes the
 * fields and boxes follow the Alarm when the program changes it. Nothing ticks until Form_Load has
 * set a first alarm and started Timer1. Each tick shows the time, takes paused typing, checks the
 * alarm and hands over to DueCommandRunner, each step caught on its own. The arrows, and Up and
 * Down, step the fields through ClockModule and beep when a step is refused.
 */
#include "clock/clockFrm.h"

#include "clock/AlarmField.h"
#include "desktop/ArrowImage.h"
#include "desktop/ControlKeys.h"
#include "desktop/FieldFit.h"
#include "desktop/ScreenReader.h"
#include "desktop/Twips.h"
#include "desktop/WrappingCheckBox.h"
#include "schedule/DueCommandRunner.h"
#include "shared/Alarm.h"
#include "shared/AlarmRule.h"
#include "shared/ClockModule.h"
#include "shared/LineBreak.h"
#include "shared/Log.h"
#include "shared/Program.h"
#include "shared/SecondTicker.h"
#include "shared/TimeText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
using Twips::sansSerif;

// check2's tooltip whenever no other runner holds the schedule; showWhoRuns puts it back when the
// other runner ends.
const QString runQueuedTip = QStringLiteral("run saved commands? toggle ");

// Gives OK and Edit Commands a light grey face and a smaller font than the window's 12-point
// Verdana.
void greyButton(QPushButton *button)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, Twips::colour(0xC0C0C0));
    button->setPalette(p);
    button->setFont(sansSerif(8.25));
}
} // namespace

// m_alarm refers to the program's alarm, so this window reads and sets that one rather than
// keeping its own.
clockFrm::clockFrm(Program &program, QWidget *parent)
    : QWidget(parent, Twips::fixedWindow), m_program(program), m_alarm(program.alarm())
{
    ScreenReader::announceWindow(this);
    setWindowTitle(QStringLiteral("clock"));
    setFont(Twips::font(QStringLiteral("Verdana"), 12));
    Twips::placeWindow(this, "clockFrm", 1185, 1440, 6180, 3510);
    buildControls();
    // Comes after buildControls because the filter goes only on the buttons that exist when it is
    // called.
    pressFocusedButtonOnEnter(this);
    // Made here but started only in Form_Load, so no tick runs before the first alarm is set.
    Timer1 = new SecondTicker(
        m_program.time(), [this] { Timer1_Timer(); }, this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The runner gets functions, not values: it reads the database path and check2 through them
    // whenever it calls them, so a later change to either counts.
    m_runner = std::make_unique<DueCommandRunner>(
        m_program.time(), m_program.launcher(), m_program.beeper(),
        [this] { return m_program.dbPath(); }, this, [this] { return check2->isChecked(); },
        [this](const QString &text) {
            // In a box that holds nothing up: the clock and the runner go on
            // while it is open.
            m_program.dialogs().notice(this, text, m_program.msgTitle(), Dialogs::Icon::Warning);
        });
    followAlarm();
}

clockFrm::~clockFrm()
{
    // Without its tick the alarm cannot ring on.
    m_alarm.endRinging();
}

const QString &clockFrm::runLog() const
{
    return m_runner->runLog();
}

void clockFrm::buildControls()
{
    clockTime = new QLabel(this);
    Twips::place(clockTime, "clockTime", 375, 300, 4065, 1215);
    clockTime->setFont(Twips::font(QStringLiteral("Verdana"), 42));
    clockTime->setToolTip(QStringLiteral("current time"));

    beepBx = new QCheckBox(QStringLiteral("Beep On/Off"), this);
    Twips::place(beepBx, "beepBx", 375, 1815, 1740, 345);
    beepBx->setFont(sansSerif(9.75));
    beepBx->setToolTip(QStringLiteral("Turn alarm on/off"));
    // Checked before toggled is connected below, so building the window runs no beepBx_Click.
    beepBx->setChecked(true);

    beepTime = new QLineEdit(this);
    Twips::place(beepTime, "beepTime", 2250, 1800, 1080, 330);
    beepTime->setFont(sansSerif(12));
    beepTime->setToolTip(QStringLiteral("Enter an alarm time"));
    beepTime->setAccessibleName(QStringLiteral("Alarm time"));

    beepDate = new QLineEdit(this);
    Twips::place(beepDate, "beepDate", 3375, 1800, 1080, 330);
    beepDate->setFont(sansSerif(12));
    beepDate->setToolTip(QStringLiteral("Enter an alarm date"));
    beepDate->setAccessibleName(QStringLiteral("Alarm date"));
    keepTimeInView(beepTime);
    keepDateInView(beepDate);
    // Each field's test is the same reading AlarmRule uses, so a text shown in the error colour is
    // one the alarm rule cannot read either.
    m_alarmTime = new AlarmField(
        beepTime, m_program.time(),
        [](const QString &text) { return TimeText::readTime(text).has_value(); }, this);
    m_alarmDate = new AlarmField(
        beepDate, m_program.time(),
        [](const QString &text) { return TimeText::readDate(text).has_value(); }, this);

    const auto arrow = [this](ArrowImage::Direction direction, const char *name, int left,
                              const char *tip) {
        return ArrowImage::placed(this, direction, name, left, 2205, tip);
    };
    using Dir = ArrowImage::Direction;
    arrowLeft2 = arrow(Dir::Left, "arrowLeft2", 2520, "decrease time by 1 minute");
    arrowRight2 = arrow(Dir::Right, "arrowRight2", 2880, "increase time by 1 minute");
    arrowLeft1 = arrow(Dir::Left, "arrowLeft1", 3600, "decrease date by 1 day");
    arrowRight1 = arrow(Dir::Right, "arrowRight1", 3960, "increase date by 1 day");

    Frame1 = new QFrame(this);
    Twips::place(Frame1, "Frame1", 480, 2775, 4065, 615);
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    ScreenReader::announceGroup(Frame1, QStringLiteral("Alarm length"));

    // A child of Frame1, so its place counts from the frame's corner: 480 + 120 and 2775 + 270 put
    // it at 600, 3045 in the window, level with Option2.
    Option1 = new QRadioButton(QStringLiteral("short alarm"), Frame1);
    Twips::place(Option1, "Option1", 120, 270, 1455, 270);
    Option1->setFont(Twips::font(QStringLiteral("Verdana"), 9.75));
    Option1->setChecked(true);

    // Laid over Frame1 but a child of the window: the group, not the
    // parent, makes the two exclusive.
    Option2 = new QRadioButton(QStringLiteral("long alarm"), this);
    Twips::place(Option2, "Option2", 2520, 3045, 1455, 270);
    Option2->setFont(sansSerif(9.75));
    auto *alarmLength = new QButtonGroup(this);
    alarmLength->addButton(Option1);
    alarmLength->addButton(Option2);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    Twips::place(OKButton, "OKButton", 4620, 150, 1400, 375);
    OKButton->setToolTip(QStringLiteral("acknowledge/toggle alarm"));
    greyButton(OKButton);

    runBtn = new QPushButton(QStringLiteral(" Edit Commands "), this);
    Twips::place(runBtn, "runBtn", 4620, 675, 1400, 600);
    runBtn->setToolTip(QStringLiteral("add a command file to be run at a specified date & time"));
    greyButton(runBtn);

    Frame2 = new QFrame(this);
    Twips::place(Frame2, "Frame2", 4620, 1350, 1395, 990);
    Frame2->setFrameShape(QFrame::Box);
    Frame2->setFrameShadow(QFrame::Sunken);

    check2 = new WrappingCheckBox(QStringLiteral("Run Queued Commands"), this);
    Twips::place(check2, "check2", 4680, 1575, 1260, 660);
    check2->setFont(sansSerif(8.25));
    check2->setToolTip(runQueuedTip);

    aboutBtn = new QPushButton(QStringLiteral("About"), this);
    Twips::place(aboutBtn, "aboutBtn", 4590, 2475, 1400, 375);
    aboutBtn->setToolTip(QStringLiteral("view About information"));
    aboutBtn->setFont(sansSerif(8.25));

    exitBtn = new QPushButton(QStringLiteral("Close"), this);
    Twips::place(exitBtn, "exitBtn", 4590, 3015, 1400, 375);
    exitBtn->setToolTip(QStringLiteral("exit"));
    exitBtn->setFont(sansSerif(8.25));

    connect(OKButton, &QPushButton::clicked, this, &clockFrm::OKButton_Click);
    // The toolkit raises these clicks also when the program changes the value.
    connect(beepBx, &QCheckBox::toggled, this, &clockFrm::beepBx_Click);
    // A switch between the two emits toggled on both, so optionClick runs twice; each run reads
    // Option2, so both runs set the same kind.
    connect(Option1, &QRadioButton::toggled, this, &clockFrm::optionClick);
    connect(Option2, &QRadioButton::toggled, this, &clockFrm::optionClick);
    // Only taken text reaches the alarm; typing still in progress stays in the field.
    connect(m_alarmTime, &AlarmField::taken, &m_alarm, &Alarm::setTimeText);
    connect(m_alarmDate, &AlarmField::taken, &m_alarm, &Alarm::setDateText);
    connect(arrowLeft2, &ArrowImage::clicked, this, &clockFrm::arrowLeft2_Click);
    connect(arrowRight2, &ArrowImage::clicked, this, &clockFrm::arrowRight2_Click);
    connect(arrowLeft1, &ArrowImage::clicked, this, &clockFrm::arrowLeft1_Click);
    connect(arrowRight1, &ArrowImage::clicked, this, &clockFrm::arrowRight1_Click);
    // Up and Down step as the arrows below the fields do.
    stepWithUpDown(
        beepTime, [this] { arrowRight2_Click(); }, [this] { arrowLeft2_Click(); });
    stepWithUpDown(
        beepDate, [this] { arrowRight1_Click(); }, [this] { arrowLeft1_Click(); });
    connect(runBtn, &QPushButton::clicked, this, &clockFrm::runBtn_Click);
    connect(aboutBtn, &QPushButton::clicked, this, &clockFrm::aboutBtn_Click);
    connect(exitBtn, &QPushButton::clicked, this, &clockFrm::exitBtn_Click);
}

void clockFrm::followAlarm()
{
    const auto showText = [](QLineEdit *field, const QString &text) {
        // The field's own text, come back as the alarm's, is left as it is.
        if (field->text() != text)
            field->setText(text);
    };
    connect(&m_alarm, &Alarm::timeTextChanged, this,
            [this, showText](const QString &text) { showText(beepTime, text); });
    connect(&m_alarm, &Alarm::dateTextChanged, this,
            [this, showText](const QString &text) { showText(beepDate, text); });
    // A change here emits toggled, so beepBx_Click runs too; if the alarm is switched on while its
    // time or date cannot be read, that turns Beep off again.
    connect(&m_alarm, &Alarm::onChanged, beepBx, &QCheckBox::setChecked);
    // Checking a radio button runs optionClick, which hands the same kind back to the alarm.
    connect(&m_alarm, &Alarm::kindChanged, this, [this](Alarm::Kind kind) {
        (kind == Alarm::Kind::Long ? Option2 : Option1)->setChecked(true);
    });
    // Heard or not, the alarm is seen: the window asks for attention every
    // second it rings, and a screen reader hears what rings.
    connect(&m_alarm, &Alarm::rang, this, [this] { m_program.attention().alert(this); });
    connect(&m_alarm, &Alarm::ringingChanged, this, [this](bool ringing) {
        setAccessibleDescription(ringing ? QStringLiteral("Alarm ") + m_alarm.ringingText()
                                         : QString());
    });
    // A window made again shows the alarm as it stands.
    showText(beepTime, m_alarm.timeText());
    showText(beepDate, m_alarm.dateText());
    beepBx->setChecked(m_alarm.isOn());
    (m_alarm.kind() == Alarm::Kind::Long ? Option2 : Option1)->setChecked(true);
}

// The order matters: the clock shows a time before the window appears, and the alarm and the Beep
// box are set before Timer1 starts, so the first tick checks the new alarm.
void clockFrm::Form_Load()
{
    ClockModule::setDbPath(m_program);
    const QDateTime now = m_program.time().now();
    clockTime->setText(TimeText::clockText(now.time()));
    show();
    // An alarm one minute ahead that passes midnight belongs to tomorrow.
    m_alarm.set(AlarmRule::oneMinuteAhead(now));
    m_alarm.setKind(Alarm::Kind::Short);
    // With the last command text empty, OK shows no run log until something sets it again.
    m_program.setLastCmdText(QString());
    check2->setChecked(m_program.runQueuedAtStart);
    // Started at login to run queued commands: no alarm a minute later.
    m_alarm.setOn(!m_program.runQueuedAtStart);
    Timer1->start();
}

void clockFrm::Timer1_Timer()
{
    tick();
}

// closeOtherWindows decides: when it returns false the close is ignored and this window stays
// open.
void clockFrm::closeEvent(QCloseEvent *event)
{
    // The alarm and the runner live with this window: closed, it ends the
    // program, never leaving another window open with both silently gone.
    if (m_program.closeOtherWindows(this))
        event->accept();
    else
        event->ignore();
}

void clockFrm::tick()
{
    // A failing step never stops the tick: the clock and the runner go on.
    try {
        clockTime->setText(TimeText::clockText(m_program.time().now().time()));
        // Typing is taken before check, so text whose pause ends on this tick reaches the alarm
        // through taken and is tested in the same tick.
        m_alarmTime->takeTypingAfterPause();
        m_alarmDate->takeTypingAfterPause();
        m_alarm.check();
    } catch (const std::exception &e) {
        qCWarning(lcClock) << "The alarm's step of a tick failed:" << e.what();
    } catch (...) {
        qCWarning(lcClock) << "The alarm's step of a tick failed";
    }
    // A block of its own: a throw from the alarm's step still leaves the runner its turn.
    try {
        runCommands_();
    } catch (const std::exception &e) {
        // Told to the user where it matters; the next tick tries again.
        qCInfo(lcClock) << "The runner's step of a tick ended early:" << e.what();
    } catch (...) {
        qCWarning(lcClock) << "The runner's step of a tick failed";
    }
    // Outside both blocks, so the box's tooltip follows the runner even on a tick whose steps
    // failed.
    showWhoRuns();
}

void clockFrm::showWhoRuns()
{
    // The box keeps the user's choice: this clock runs the queued commands
    // again as soon as the other runner ends. Meanwhile it says who runs them.
    const bool elsewhere = m_runner->scheduleHeldElsewhere();
    // Only a change touches the box; m_runsElsewhere starts false, matching the tooltip
    // buildControls gave check2.
    if (elsewhere == m_runsElsewhere)
        return;
    m_runsElsewhere = elsewhere;
    const QString elsewhereText =
        QStringLiteral("Queued commands are run in the background for this schedule; this "
                       "clock runs them if that stops");
    check2->setToolTip(elsewhere ? elsewhereText : runQueuedTip);
    check2->setAccessibleDescription(elsewhere ? elsewhereText : QString());
}

void clockFrm::beepIt()
{
    m_alarm.beep();
}

void clockFrm::runCommands_()
{
    m_runner->runCommands_();
}

// The field's text as it stands, which may be typing the alarm has not yet taken.
QString clockFrm::alarmTime() const
{
    return beepTime->text();
}

bool clockFrm::isTicking() const
{
    return Timer1->isActive();
}

void clockFrm::OKButton_Click()
{
    // Toggling emits toggled, so beepBx_Click runs and may refuse to switch on an alarm it cannot
    // read.
    beepBx->setChecked(!beepBx->isChecked());
    const QString message =
        QStringLiteral("Scheduled Programs: ") + crlf + crlf + m_runner->runLog();
    // The run log is shown only when the program holds a last command text; Form_Load clears it.
    if (!m_program.lastCmdText().isEmpty())
        m_program.dialogs().message(this, message, m_program.msgTitle(),
                                    Dialogs::Icon::Information);
}

// Runs on every change of the box, the program's included, since it hangs on toggled.
void clockFrm::beepBx_Click()
{
    // Only switching on is checked: Beep can always be switched off.
    if (beepBx->isChecked() && refuseUnreadableAlarm())
        return;
    // OK, or a click on the box, acknowledges the alarm.
    m_alarm.setOn(beepBx->isChecked());
    // Makes sure a length is chosen; checking Option1 runs optionClick, which sets Short.
    if (!Option1->isChecked() && !Option2->isChecked())
        Option1->setChecked(true);
}

void clockFrm::optionClick()
{
    // The two are exclusive in their group, so an unchecked Option2 means Short.
    m_alarm.setKind(Option2->isChecked() ? Alarm::Kind::Long : Alarm::Kind::Short);
}

bool clockFrm::refuseUnreadableAlarm()
{
    // An alarm whose time or date cannot be read would never ring: Beep is
    // not switched on for it, and the user hears why, as the editor refuses
    // such a date.
    QString text;
    const char *what = nullptr;
    // The time is tested first, so when both are unreadable only the time is named.
    if (!TimeText::readTime(beepTime->text())) {
        text = beepTime->text();
        what = "time";
    } else if (!TimeText::readDate(beepDate->text())) {
        text = beepDate->text();
        what = "date";
    } else {
        return false;
    }
    // This emits toggled, so beepBx_Click runs again with the box off and switches the alarm off;
    // the caller then returns before its own setOn.
    beepBx->setChecked(false);
    m_program.dialogs().message(
        this,
        QStringLiteral("\"%1\" cannot be read as the alarm's %2, so the alarm would never ring. "
                       "Beep stays off.")
            .arg(text, QLatin1String(what)),
        QString(), Dialogs::Icon::Warning);
    return true;
}

void clockFrm::arrowRight2_Click()
{
    // ClockModule works on this copy, so a refused step leaves the field as it was and only beeps.
    QString time = beepTime->text();
    if (!ClockModule::stepMinuteUp(time)) {
        m_program.beeper().beep();
        return;
    }
    beepTime->setText(time);
}

void clockFrm::arrowLeft2_Click()
{
    QString time = beepTime->text();
    // Stepping down takes the date too, and both fields get back what stepMinuteDown leaves in
    // them.
    QString date = beepDate->text();
    if (!ClockModule::stepMinuteDown(time, date)) {
        m_program.beeper().beep();
        return;
    }
    beepTime->setText(time);
    beepDate->setText(date);
}

// days is 1 or -1, from the date arrows and from Up and Down in the date field.
void clockFrm::stepDate(int days)
{
    QString date = beepDate->text();
    if (!ClockModule::stepDay(date, days)) {
        m_program.beeper().beep();
        return;
    }
    beepDate->setText(date);
}

void clockFrm::arrowRight1_Click()
{
    stepDate(1);
}

void clockFrm::arrowLeft1_Click()
{
    stepDate(-1);
}

void clockFrm::runBtn_Click()
{
    // Only hidden: the tick, the alarm and the runner go on while the editor is shown.
    hide();
    m_program.showEditor();
}

void clockFrm::aboutBtn_Click()
{
    hide();
    m_program.showAbout();
}

void clockFrm::exitBtn_Click()
{
    close();
}
