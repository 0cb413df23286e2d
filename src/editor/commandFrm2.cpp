#include "editor/commandFrm2.h"

#include "desktop/ArrowImage.h"
#include "desktop/ControlKeys.h"
#include "desktop/FieldFit.h"
#include "desktop/ScreenReader.h"
#include "desktop/Twips.h"
#include "editor/FieldDelegate.h"
#include "editor/RecordNavigator.h"
#include "editor/ScheduleModel.h"
#include "editor/TypingLimit.h"
#include "schedule/RepeatRule.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleTable.h"
#include "shared/Alarm.h"
#include "shared/ClockModule.h"
#include "shared/Program.h"
#include "shared/TimeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <utility>

namespace {
using Twips::sansSerif;

void paint(QWidget *control, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = control->palette();
    p.setColor(role, colour);
    control->setPalette(p);
}

QString noRecords()
{
    return QStringLiteral("there are no command records to move to");
}

// Continuous stepping ends on a button released anywhere, a key, or the
// pointer leaving the window, besides the pointer on the window's surface.
class StepStopper : public QObject
{
public:
    StepStopper(QWidget *window, std::function<void()> stop)
        : m_window(window), m_stop(std::move(stop))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
            m_stop();
            break;
        case QEvent::Leave:
        case QEvent::WindowDeactivate:
            if (watched == m_window)
                m_stop();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_stop;
};

QString cannotRead(const QString &text, const char *what)
{
    return QStringLiteral("\"%1\" cannot be read as a %2. Nothing was stepped.")
        .arg(text, QLatin1String(what));
}
} // namespace

commandFrm2::commandFrm2(Program &program, QWidget *parent)
    : QWidget(parent, Twips::fixedWindow), m_program(program), m_pace(program.time())
{
    ScreenReader::announceWindow(this);
    setFont(Twips::font(QStringLiteral("Verdana"), 9.75));
    Twips::placeWindow(this, "commandFrm2", 975, 1020, 7965, 5025);
    // The window shows no title; a screen reader still names it.
    setAccessibleName(QStringLiteral("Edit Commands"));
    // The window's own surface reports the pointer moving over it.
    setMouseTracking(true);
    buildControls();
    m_stepper = new QTimer(this);
    m_stepper->setObjectName(QStringLiteral("stepper"));
    m_stepper->setSingleShot(true);
    connect(m_stepper, &QTimer::timeout, this, &commandFrm2::continueStepping);
    connectHandlers();
    pressFocusedButtonOnEnter(this);
}

commandFrm2::~commandFrm2() = default;

void commandFrm2::buildControls()
{
    // The band goes first so that the buttons lie on top of it. It is colour
    // alone, so a plain frame: a screen reader offers no empty text box.
    Text1 = new QFrame(this);
    Twips::place(Text1, "Text1", 0, 0, 7950, 525);
    Text1->setAutoFillBackground(true);
    paint(Text1, QPalette::Window, Twips::colour(0xC00000));

    const auto button = [this](const char *name, const char *caption, const char *tip, int left,
                               int top, int width, int height) {
        auto *b = new QPushButton(QLatin1String(caption), this);
        Twips::place(b, name, left, top, width, height);
        b->setFont(sansSerif());
        b->setToolTip(QLatin1String(tip));
        b->setAccessibleDescription(QLatin1String(tip));
        return b;
    };
    listBtn = button("listBtn", "List", "show list of saved commands", 120, 90, 915, 300);
    newBtn = button("newBtn", "Add", "add a command record ", 1200, 90, 915, 300);
    prevBtn = button("prevBtn", "Previous", "move to previous command record", 2340, 90, 975, 300);
    nextBtn = button("nextBtn", "Next", "move to next command record", 3540, 90, 915, 300);
    delBtn = button("delBtn", "Delete", "delete this command", 4680, 90, 915, 300);
    saveBtn = button("saveBtn", "Save", "save record changes", 5820, 90, 915, 300);
    OKButton = button("OKButton", "Exit", "close this form", 6900, 90, 915, 300);

    Line1 = new QFrame(this);
    Twips::place(Line1, "Line1", 0, 630, 7920, Twips::perPixel);
    Line1->setAutoFillBackground(true);
    paint(Line1, QPalette::Window, Twips::colour(0x808000));
    // A line is drawn on the window's surface, not a control of its own.
    Line1->setAttribute(Qt::WA_TransparentForMouseEvents);

    cmdBtn = button("cmdBtn", "Command", "browse disk for a command file", 120, 720, 1140, 285);

    const auto textBox = [this](const char *name, int left, int top, int width, int height) {
        auto *box = new QLineEdit(this);
        Twips::place(box, name, left, top, width, height);
        box->setFont(sansSerif());
        box->setMouseTracking(true);
        box->installEventFilter(this);
        return box;
    };
    const auto label = [this](const char *name, const char *caption, int left, int top, int width,
                              int height) {
        auto *l = new QLabel(QLatin1String(caption), this);
        Twips::place(l, name, left, top, width, height);
        l->setFont(sansSerif());
        return l;
    };
    const auto textArea = [this](const char *name, int left, int top, int width, int height) {
        auto *area = new QPlainTextEdit(this);
        Twips::place(area, name, left, top, width, height);
        area->setFont(sansSerif());
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
        // Tab goes on to the next control, as in the one-line fields.
        area->setTabChangesFocus(true);
        return area;
    };

    cmdText = textBox("cmdText", 1350, 720, 6435, 360);
    new TypingLimit(cmdText, cmdTextLimit);
    // No label of its own: the Command button beside it browses for it.
    cmdText->setAccessibleName(QStringLiteral("Command to run"));

    nameLbl = label("nameLbl", "Name", 180, 1110, 1065, 240);
    cmdName = textBox("cmdName", 1350, 1110, 6435, 360);

    dateLbl = label("dateLbl", "Scheduled Date", 180, 1485, 1545, 240);
    beepDate = textBox("beepDate", 1830, 1485, 1305, 330);
    keepDateInView(beepDate);

    const auto arrow = [this](ArrowImage::Direction direction, const char *name, int left, int top,
                              const char *tip) {
        return ArrowImage::placed(this, direction, name, left, top, tip);
    };
    using Dir = ArrowImage::Direction;
    arrowLeft1 = arrow(Dir::Left, "arrowLeft1", 3180, 1560, "decrease date by 1 day");
    arrowRight1 = arrow(Dir::Right, "arrowRight1", 3480, 1560, "increase date by 1 day");
    arrowLeft1b =
        arrow(Dir::Left, "arrowLeft1b", 3930, 1560, "continuously decrease date by 1 day");
    arrowRight1b =
        arrow(Dir::Right, "arrowRight1b", 4230, 1560, "continuously increase date by 1 day");

    timeLbl = label("timeLbl", "Scheduled Time", 180, 1860, 1545, 240);
    beepTime = textBox("beepTime", 1830, 1860, 1080, 330);
    keepTimeInView(beepTime);
    arrowLeft2 = arrow(Dir::Left, "arrowLeft2", 2955, 1935, "decrease time by 1 minute");
    arrowRight2 = arrow(Dir::Right, "arrowRight2", 3255, 1935, "increase time by 1 minute");
    arrowLeft2b =
        arrow(Dir::Left, "arrowLeft2b", 3705, 1935, "continuously decrease time by 1 minute");
    arrowRight2b =
        arrow(Dir::Right, "arrowRight2b", 4005, 1935, "continuously increase time by 1 minute");

    repeatLbl = label("repeatLbl", "Repeat", 4620, 1485, 780, 240);
    repeatCbo = new QComboBox(this);
    Twips::place(repeatCbo, "repeatCbo", 5460, 1485, 2325, 330);
    repeatCbo->setFont(sansSerif());
    repeatCbo->setEditable(true);
    // A typed rule is the row's own, not a new entry of the list.
    repeatCbo->setInsertPolicy(QComboBox::NoInsert);
    for (const RepeatRule::Named &named : RepeatRule::named())
        repeatCbo->addItem(named.name, named.rule);
    const QString repeatHelp = QStringLiteral(
        "Run again: pick how often, or type a recurrence rule such as FREQ=WEEKLY;BYDAY=MO,FR");
    repeatCbo->setToolTip(repeatHelp);
    // A typed rule may be longer than the box: the tooltip holds all of it.
    connect(
        repeatCbo, &QComboBox::currentTextChanged, this, [this, repeatHelp](const QString &rule) {
            const bool named = rule.isEmpty() || repeatCbo->findText(rule) >= 0;
            repeatCbo->setToolTip(named ? repeatHelp : rule + QStringLiteral("\n\n") + repeatHelp);
        });
    repeatLbl->setBuddy(repeatCbo);
    // Named by its label: its text is what it holds.
    repeatCbo->setAccessibleName(QStringLiteral("Repeat"));
    // Typed in, the box's field is what a screen reader reads out.
    repeatCbo->lineEdit()->setAccessibleName(QStringLiteral("Repeat"));

    runYN = new QCheckBox(QStringLiteral("Run"), this);
    Twips::place(runYN, "runYN", 180, 2205, 1365, 270);
    runYN->setFont(sansSerif());
    runYN->setToolTip(QStringLiteral("Run at specified date & time?"));
    // The caption stands to the left of the box.
    runYN->setLayoutDirection(Qt::RightToLeft);
    runYN->setChecked(true);

    ID = new QLineEdit(this);
    Twips::place(ID, "ID", 1800, 2250, 480, 240);
    ID->setAccessibleName(QStringLiteral("ID"));
    ID->setFont(Twips::font(QStringLiteral("Verdana"), 8.25));
    ID->setReadOnly(true);
    // A number nobody types: Tab passes it by, a click still selects it to copy.
    ID->setFocusPolicy(Qt::ClickFocus);
    ID->setFrame(false);
    paint(ID, QPalette::Base, palette().color(QPalette::Window));
    paint(ID, QPalette::Text, Twips::colour(0x808080));

    descLbl = label("descLbl", "Description", 180, 2550, 1140, 240);
    cmdDesc = textArea("cmdDesc", 1350, 2550, 6435, 855);
    cmdDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Data2 = new RecordNavigator(this);
    Twips::place(Data2, "Data2", 120, 2835, 1230, 345);
    Data2->setFont(sansSerif());

    Label1 = label("Label1", "Comments", 180, 3465, 1080, 315);
    Comments = textArea("Comments", 1350, 3465, 6435, 915);
    Comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    statusLbl = new QLabel(this);
    Twips::place(statusLbl, "statusLbl", 180, 4455, 7650, 540);
    statusLbl->setFont(Twips::font(QStringLiteral("Verdana"), 8.25));
    statusLbl->setWordWrap(true);
    statusLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // A screen reader names each field by its label, and gives the hint
    // that the pointer shows.
    for (const auto &[caption, field] : {std::pair<QLabel *, QWidget *>{nameLbl, cmdName},
                                         {dateLbl, beepDate},
                                         {timeLbl, beepTime},
                                         {descLbl, cmdDesc},
                                         {Label1, Comments}})
        caption->setBuddy(field);
    cmdText->setAccessibleDescription(
        QStringLiteral("Enter a command to run at alarm time - or use the Command button at left "
                       "to select a command file"));
    cmdName->setAccessibleDescription(QStringLiteral("Enter command name"));
    beepDate->setAccessibleDescription(QStringLiteral("Enter an alarm date"));
    beepTime->setAccessibleDescription(QStringLiteral("Enter an alarm time"));
    cmdDesc->setAccessibleDescription(QStringLiteral("Enter command description"));

    // In the table's column order, so a row's name is shown before its command.
    m_fields = {{ID, ScheduleTable::ID},
                {runYN, ScheduleTable::RunYN},
                {cmdName, ScheduleTable::cmdName},
                {cmdText, ScheduleTable::cmdText},
                {cmdDesc, ScheduleTable::cmdDesc},
                {beepDate, ScheduleTable::cmdDate},
                {beepTime, ScheduleTable::cmdTime},
                {Comments, ScheduleTable::Comments},
                {repeatCbo, ScheduleTable::Repeat}};
    m_rows = new ScheduleModel(this);
    m_mapper = new QDataWidgetMapper(this);
    m_mapper->setModel(m_rows);
    m_mapper->setItemDelegate(new FieldDelegate(m_mapper));
    // A change is stored on Save, a move or leaving, never field by field.
    m_mapper->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
}

void commandFrm2::connectHandlers()
{
    // A text box raises its change on every change of its text, typed or set.
    connect(beepDate, &QLineEdit::textChanged, this, &commandFrm2::beepDate_Change);
    connect(cmdText, &QLineEdit::textChanged, this, &commandFrm2::cmdText_Change);
    connect(listBtn, &QPushButton::clicked, this, &commandFrm2::listBtn_Click);
    connect(newBtn, &QPushButton::clicked, this, &commandFrm2::newBtn_Click);
    connect(prevBtn, &QPushButton::clicked, this, &commandFrm2::prevBtn_Click);
    connect(nextBtn, &QPushButton::clicked, this, &commandFrm2::nextBtn_Click);
    connect(delBtn, &QPushButton::clicked, this, &commandFrm2::delBtn_Click);
    connect(saveBtn, &QPushButton::clicked, this, &commandFrm2::saveRecord);
    connect(OKButton, &QPushButton::clicked, this, &commandFrm2::OKButton_Click);
    // Esc leaves as Exit does, the change stored.
    pressOnEscape(this, OKButton);
    connect(cmdBtn, &QPushButton::clicked, this, &commandFrm2::cmdBtn_Click);
    connect(arrowRight2, &ArrowImage::clicked, this, &commandFrm2::arrowRight2_Click);
    connect(arrowLeft2, &ArrowImage::clicked, this, &commandFrm2::arrowLeft2_Click);
    connect(arrowRight1, &ArrowImage::clicked, this, &commandFrm2::arrowRight1_Click);
    connect(arrowLeft1, &ArrowImage::clicked, this, &commandFrm2::arrowLeft1_Click);
    connect(arrowRight2b, &ArrowImage::clicked, this, &commandFrm2::arrowRight2b_Click);
    connect(arrowLeft2b, &ArrowImage::clicked, this, &commandFrm2::arrowLeft2b_Click);
    connect(arrowRight1b, &ArrowImage::clicked, this, &commandFrm2::arrowRight1b_Click);
    connect(arrowLeft1b, &ArrowImage::clicked, this, &commandFrm2::arrowLeft1b_Click);
    // Up and Down step as the single arrows do.
    stepWithUpDown(
        beepTime, [this] { arrowRight2_Click(); }, [this] { arrowLeft2_Click(); });
    stepWithUpDown(
        beepDate, [this] { arrowRight1_Click(); }, [this] { arrowLeft1_Click(); });
    connect(Data2, &RecordNavigator::firstClicked, this, &commandFrm2::Data2_First);
    connect(Data2, &RecordNavigator::previousClicked, this, &commandFrm2::Data2_Previous);
    connect(Data2, &RecordNavigator::nextClicked, this, &commandFrm2::Data2_Next);
    connect(Data2, &RecordNavigator::lastClicked, this, &commandFrm2::Data2_Last);
}

void commandFrm2::Form_Load()
{
    m_unloaded = false;
    m_exitRefused = false;
    try {
        m_rows->open(m_program.dbPath(), ScheduleTable::name);
        mapFields();
        if (m_rows->hasRow(0))
            showAt(0);
        else
            showNothing(0);
    } catch (const std::exception &error) {
        m_rows->close();
        offerNothing(ScheduleModel::describe(error));
    }
    show();
    if (!m_rows->isOpen())
        return;
    // In the user's own format: the clock takes this text over as its alarm
    // date, and month-first text reads as another day where days come first.
    if (beepDate->text().isEmpty())
        beepDate->setText(TimeText::systemDateText(m_program.time().today()));
    if (beepTime->text().isEmpty())
        beepTime->setText(m_program.clockAlarmTime());
    // A first schedule has nothing to show yet: say where to begin.
    if (!m_rowShown)
        statusLbl->setText(QStringLiteral("There are no commands yet: press Add to make one."));
}

void commandFrm2::offerNothing(const QString &why)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             listBtn,      newBtn,      prevBtn,      nextBtn,    delBtn,      saveBtn,
             cmdBtn,       cmdText,     cmdName,      beepDate,   beepTime,    arrowLeft1,
             arrowRight1,  arrowLeft1b, arrowRight1b, arrowLeft2, arrowRight2, arrowLeft2b,
             arrowRight2b, runYN,       cmdDesc,      Data2,      Comments,    repeatCbo})
        control->setEnabled(false);
    statusLbl->setText(QStringLiteral("No commands can be kept: %1").arg(why));
}

void commandFrm2::closeEvent(QCloseEvent *event)
{
    // Closing the window itself means leaving: it asks at once.
    if (m_unloaded || Form_Unload(true))
        event->accept();
    else
        event->ignore();
}

bool commandFrm2::Form_Unload(bool askToLeave)
{
    endStepping();
    try {
        storePending();
        m_rows->close();
        m_rowShown = false;
    } catch (const std::exception &error) {
        // The window stays open, so the typing is not lost and can be mended;
        // but a change that can never be stored must not keep the user in.
        const QString why = ScheduleModel::describe(error);
        statusLbl->setText(why);
        if (!askToLeave ||
            !m_program.dialogs().ask(
                this, why + QStringLiteral("\n\nLeave without saving the change to this command?")))
            return false;
        m_rows->close();
        m_rowShown = false;
    }
    m_unloaded = true;
    m_program.showClock();
    return true;
}

void commandFrm2::mouseMoveEvent(QMouseEvent *event)
{
    // Moves over a control that does not take them arrive here too.
    if (childAt(event->position().toPoint()))
        return;
    statusLbl->clear();
    stopStepping = true;
}

void commandFrm2::mouseReleaseEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint()))
        return;
    stopStepping = true;
}

bool commandFrm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == beepTime)
            statusLbl->setText(QStringLiteral("Enter an alarm time"));
        else if (watched == cmdText)
            statusLbl->setText(QStringLiteral("Enter a command to run at alarm time - or use the "
                                              "Command button at left to select a command file"));
        else if (watched == cmdName)
            statusLbl->setText(QStringLiteral("Enter command name"));
        else if (watched == beepDate)
            statusLbl->setText(QStringLiteral("Enter an alarm date"));
        else if (watched == cmdDesc->viewport())
            statusLbl->setText(QStringLiteral("Enter command description"));
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == beepDate)
            beepDate_GotFocus();
        else if (watched == beepTime)
            beepTime_GotFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void commandFrm2::beepDate_Change()
{
    m_program.alarm().setAlarmDateOverride(beepDate->text());
}

void commandFrm2::cmdText_Change()
{
    if (!cmdName->text().isEmpty())
        m_program.setLastCmdText(cmdText->text());
}

void commandFrm2::beepDate_GotFocus()
{
    if (beepDate->text().isEmpty())
        beepDate->setText(TimeText::systemDateText(m_program.time().today()));
    update();
}

void commandFrm2::beepTime_GotFocus()
{
    if (beepTime->text().isEmpty())
        beepTime->setText(TimeText::systemTimeText(m_program.time().timeOfDay()));
}

void commandFrm2::report(const ScheduleError &error, const QString &noRow)
{
    statusLbl->setText(
        error.kind() == ScheduleError::NoCurrentRecord ? noRow : ScheduleModel::describe(error));
}

void commandFrm2::attempt(const QString &noRow, const std::function<void()> &work)
{
    // An old failure must not stand beside a later success.
    statusLbl->clear();
    try {
        work();
    } catch (const ScheduleError &error) {
        report(error, noRow);
    } catch (const std::exception &error) {
        statusLbl->setText(ScheduleModel::describe(error));
    }
}

void commandFrm2::listBtn_Click()
{
    m_program.showList();
}

void commandFrm2::newBtn_Click()
{
    attempt(QStringLiteral("no command record can be added here"), [this] {
        // What the row starts with is not typing: left so, it is not stored.
        addNew([this] {
            m_program.setLastCmdText(QString());
            m_program.setMsgTitle(QString());
            const QDateTime now = m_program.time().now();
            beepDate->setText(TimeText::systemDateText(now.date()));
            beepTime->setText(TimeText::systemTimeText(now.time()));
            runYN->setChecked(true);
        });
    });
}

void commandFrm2::saveRecord()
{
    attempt(QStringLiteral("No command record is shown. Nothing was saved."),
            [this] { updateRecord(); });
}

void commandFrm2::delBtn_Click()
{
    attempt(QStringLiteral("No command record is shown. Nothing was deleted."), [this] {
        if (deleteCurrent())
            moveNext();
    });
}

void commandFrm2::nextBtn_Click()
{
    moveOrWrap([this] { return moveNext(); }, [this] { moveFirst(); },
               QStringLiteral("end of records encountered.. moving to beginning of file"));
}

void commandFrm2::prevBtn_Click()
{
    moveOrWrap([this] { return movePrevious(); }, [this] { moveLast(); },
               QStringLiteral("beginning of records encountered.. moving to end of file"));
}

void commandFrm2::moveOrWrap(const std::function<bool()> &move, const std::function<void()> &wrap,
                             const QString &wrapNotice)
{
    attempt(noRecords(), [this, &move, &wrap, &wrapNotice] {
        if (move())
            return;
        // Past an end: one beep, and round to the other end.
        statusLbl->setText(wrapNotice);
        m_program.beeper().beep();
        wrap();
    });
}

void commandFrm2::OKButton_Click()
{
    // The first Exit that cannot store says why; the next one asks.
    if (!m_unloaded && !Form_Unload(m_exitRefused)) {
        m_exitRefused = true;
        return;
    }
    close();
}

void commandFrm2::cmdBtn_Click()
{
    if (!cmdText->text().isEmpty())
        m_program.setLastCmdText(cmdText->text());
    const QString chosen = m_program.dialogs().openFileName(this);
    if (!chosen.isEmpty())
        m_dialogFileName = chosen;
    if (!m_dialogFileName.isEmpty())
        cmdText->setText(m_dialogFileName);
}

bool commandFrm2::stepTime(bool up)
{
    QString time = beepTime->text();
    QString date = beepDate->text();
    const bool stepped =
        up ? ClockModule::stepMinuteUp(time) : ClockModule::stepMinuteDown(time, date);
    if (!stepped) {
        statusLbl->setText(TimeText::readTime(time) ? cannotRead(date, "date")
                                                    : cannotRead(time, "time"));
        return false;
    }
    // Below midnight the editor's own date goes back a day, before the time.
    if (date != beepDate->text())
        beepDate->setText(date);
    beepTime->setText(time);
    return true;
}

bool commandFrm2::stepDate(int days)
{
    QString date = beepDate->text();
    if (!ClockModule::stepDay(date, days)) {
        statusLbl->setText(cannotRead(date, "date"));
        return false;
    }
    beepDate->setText(date);
    return true;
}

void commandFrm2::arrowRight2_Click()
{
    stopStepping = false;
    stepTime(true);
}

void commandFrm2::arrowLeft2_Click()
{
    stopStepping = false;
    stepTime(false);
}

void commandFrm2::arrowRight1_Click()
{
    stopStepping = false;
    stepDate(1);
}

void commandFrm2::arrowLeft1_Click()
{
    stopStepping = false;
    stepDate(-1);
}

void commandFrm2::arrowRight2b_Click()
{
    stepContinuously([this] { return stepTime(true); });
}

void commandFrm2::arrowLeft2b_Click()
{
    stepContinuously([this] { return stepTime(false); });
}

void commandFrm2::arrowRight1b_Click()
{
    stepContinuously([this] { return stepDate(1); });
}

void commandFrm2::arrowLeft1b_Click()
{
    stepContinuously([this] { return stepDate(-1); });
}

void commandFrm2::stepContinuously(std::function<bool()> step)
{
    stopStepping = false;
    m_step = std::move(step);
    m_pace.start();
    if (!m_step()) {
        endStepping();
        return;
    }
    m_stepStopper = std::make_unique<StepStopper>(this, [this] { stopStepping = true; });
    m_stepper->start(m_pace.msecsToNextStep());
}

void commandFrm2::continueStepping()
{
    if (stopStepping || !m_step) {
        endStepping();
        return;
    }
    // Woken before the step is due by the program's clock: wait on.
    if (const int wait = m_pace.msecsToNextStep(); wait > 0) {
        m_stepper->start(wait);
        return;
    }
    m_pace.stepped();
    if (!m_step()) {
        endStepping();
        return;
    }
    update();
    m_stepper->start(m_pace.msecsToNextStep());
}

void commandFrm2::endStepping()
{
    stopStepping = true;
    m_stepper->stop();
    m_stepStopper.reset();
}

QString commandFrm2::shownKey() const
{
    return m_rowShown ? ID->text() : QString();
}

void commandFrm2::showRow(const QString &key)
{
    try {
        requireOpen();
        storePending();
        int row = m_rows->rowOfKey(key);
        if (row < 0) {
            // A row another program added since the opening is in the table
            // opened afresh.
            m_rows->open(m_program.dbPath(), ScheduleTable::name);
            mapFields();
            row = m_rows->rowOfKey(key);
        }
        // Where no row has the ID the fields show none, as past the last row.
        if (row < 0) {
            showNothing(m_rows->lastRow() + 1);
            return;
        }
        showMoved(row);
        statusLbl->clear();
    } catch (const ScheduleError &error) {
        // A schedule that could not be opened has no rows to show.
        if (error.kind() != ScheduleError::NoCurrentRecord)
            report(error, {});
    } catch (const std::exception &error) {
        statusLbl->setText(ScheduleModel::describe(error));
    }
}

// The rows. The fields show the mapper's current row while m_rowShown; the
// place is that row, -1 before the first or rowCount() past the last.

void commandFrm2::mapFields()
{
    m_mapper->clearMapping();
    for (const auto &[field, column] : std::as_const(m_fields)) {
        const int section = m_rows->columnOf(column);
        if (section >= 0)
            m_mapper->addMapping(field, section);
    }
}

void commandFrm2::requireOpen() const
{
    if (!m_rows->isOpen())
        throw ScheduleError::noCurrentRecord();
}

void commandFrm2::setFieldsEditable(bool editable)
{
    for (const auto &[field, column] : std::as_const(m_fields)) {
        // The key's field stays as the window made it; a column the table
        // lacks (made by hand) takes no typing.
        if (field != ID)
            field->setEnabled(editable && m_rows->columnOf(column) >= 0);
    }
}

void commandFrm2::showAt(int row)
{
    // Read before a field changes: a failed read leaves them showing their row.
    m_rows->readAfresh(row);
    m_mapper->setCurrentIndex(row);
    m_place = row;
    m_rowShown = true;
    m_filledIn.clear();
    setFieldsEditable(true);
}

void commandFrm2::showNothing(int place)
{
    for (const auto &[field, column] : std::as_const(m_fields))
        FieldDelegate::clear(field);
    m_place = place;
    m_rowShown = false;
    m_filledIn.clear();
    // Typing with no row to take it would be thrown away.
    setFieldsEditable(false);
}

void commandFrm2::showMoved(int row)
{
    try {
        showAt(row);
    } catch (const ScheduleError &error) {
        if (error.kind() != ScheduleError::RowDeleted)
            throw;
        // The place stays on the gone row, so the next move goes past it.
        showNothing(row);
        throw;
    }
}

QList<QWidget *> commandFrm2::changedFields() const
{
    QList<QWidget *> changed;
    if (!m_rowShown)
        return changed;
    for (const auto &[field, column] : m_fields) {
        if (field != ID && m_rows->columnOf(column) >= 0 && FieldDelegate::changed(field))
            changed.push_back(field);
    }
    return changed;
}

bool commandFrm2::untouchedNewRow() const
{
    if (!m_rows->newRowEdited() || m_filledIn.size() != m_fields.size())
        return false;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (FieldDelegate::content(m_fields.at(i).first) != m_filledIn.at(i))
            return false;
    }
    return true;
}

void commandFrm2::writeFields()
{
    // Every text is read before the row is touched, so an unreadable one
    // leaves the stored row as it was.
    for (const auto &[field, column] : std::as_const(m_fields)) {
        if (field != ID && FieldDelegate::changed(field))
            (void)FieldDelegate::read(field, column);
    }
    QStringList typed;
    for (const auto &[field, column] : std::as_const(m_fields))
        typed.push_back(FieldDelegate::content(field));
    const QList<QWidget *> changed = changedFields();
    // The mapper refuses without asking the model where it stands on no row.
    if (m_mapper->currentIndex() < 0)
        throw ScheduleError::noCurrentRecord();
    if (m_mapper->submit())
        return;
    const ScheduleError failure = *m_rows->failure();
    // Nothing was stored: the row as it stands now, the changes laid over it.
    m_rows->revert();
    if (failure.kind() == ScheduleError::RowDeleted) {
        // The row is gone: the change has nowhere to go, so it is dropped
        // and the user can move on.
        showNothing(m_place);
        throw failure;
    }
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (changed.contains(m_fields.at(i).first))
            FieldDelegate::restore(m_fields.at(i).first, typed.at(i));
    }
    throw failure;
}

void commandFrm2::storePending()
{
    if (!m_rows->isOpen())
        return;
    if (changedFields().isEmpty() || untouchedNewRow()) {
        // A new row nobody typed in is dropped, and the moves go on from
        // where the fields stood before it.
        if (m_rows->newRowEdited() && m_rowShown && m_place == m_rows->editedRow()) {
            (void)m_rows->removeRows(m_place, 1);
            showNothing(m_placeBeforeNew);
        }
        return;
    }
    writeFields();
}

bool commandFrm2::moveNext()
{
    requireOpen();
    storePending();
    // Past the last row already, or no rows at all.
    if (!m_rows->hasRow(0) || (m_place >= 0 && !m_rows->hasRow(m_place)))
        return false;
    if (m_rows->hasRow(m_place + 1))
        showMoved(m_place + 1);
    else
        showNothing(m_place + 1);
    return true;
}

bool commandFrm2::movePrevious()
{
    requireOpen();
    storePending();
    if (!m_rows->hasRow(0) || m_place < 0)
        return false;
    if (m_place == 0)
        showNothing(-1);
    else
        showMoved(m_place - 1);
    return true;
}

void commandFrm2::moveFirst()
{
    requireOpen();
    storePending();
    if (!m_rows->hasRow(0))
        throw ScheduleError::noCurrentRecord();
    showMoved(0);
}

void commandFrm2::moveLast()
{
    requireOpen();
    storePending();
    const int last = m_rows->lastRow();
    if (last < 0)
        throw ScheduleError::noCurrentRecord();
    showMoved(last);
}

void commandFrm2::addNew(const std::function<void()> &fillIn)
{
    requireOpen();
    storePending();
    const int before = m_place;
    const bool shownBefore = m_rowShown;
    if (!m_rows->insertRows(m_rows->rowCount(), 1))
        throw *m_rows->failure();
    m_placeBeforeNew = before;
    m_shownBeforeNew = shownBefore;
    m_mapper->setCurrentIndex(m_rows->editedRow());
    m_place = m_rows->editedRow();
    m_rowShown = true;
    setFieldsEditable(true);
    // What the row starts with is not typing: left so, it is not stored.
    fillIn();
    m_filledIn.clear();
    for (const auto &[field, column] : std::as_const(m_fields))
        m_filledIn.push_back(FieldDelegate::content(field));
}

void commandFrm2::updateRecord()
{
    requireOpen();
    if (!m_rowShown)
        throw ScheduleError::noCurrentRecord();
    // A stored row nobody changed is only read again; a new one is stored.
    if (!changedFields().isEmpty() || m_rows->newRowEdited())
        writeFields();
    else
        showMoved(m_place);
    m_filledIn.clear();
}

bool commandFrm2::deleteCurrent()
{
    requireOpen();
    if (!m_rowShown)
        throw ScheduleError::noCurrentRecord();
    if (m_rows->newRowEdited() && m_place == m_rows->editedRow()) {
        // A row never stored is dropped, and the row shown before it comes back.
        (void)m_rows->removeRows(m_place, 1);
        if (m_shownBeforeNew)
            showMoved(m_placeBeforeNew);
        else
            showNothing(m_placeBeforeNew);
        return false;
    }
    if (!m_rows->removeRows(m_place, 1))
        throw *m_rows->failure();
    // The row after it comes into its place: the next move shows it.
    showNothing(m_place - 1);
    return true;
}

// The navigator's buttons stop at the first and the last row.
void commandFrm2::navigate(const std::function<bool()> &step)
{
    statusLbl->clear();
    try {
        if (step())
            return;
        statusLbl->setText(noRecords());
    } catch (const ScheduleError &error) {
        report(error, noRecords());
    } catch (const std::exception &error) {
        statusLbl->setText(ScheduleModel::describe(error));
    }
}

void commandFrm2::Data2_First()
{
    navigate([this] {
        moveFirst();
        return true;
    });
}

void commandFrm2::Data2_Last()
{
    navigate([this] {
        moveLast();
        return true;
    });
}

void commandFrm2::Data2_Next()
{
    navigate([this] {
        if (!moveNext())
            return false;
        if (!m_rowShown && m_place >= m_rows->rowCount())
            moveLast();
        return true;
    });
}

void commandFrm2::Data2_Previous()
{
    navigate([this] {
        if (!movePrevious())
            return false;
        if (!m_rowShown && m_place < 0)
            moveFirst();
        return true;
    });
}
