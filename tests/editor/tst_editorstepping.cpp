/*
 * Tests the editor's continuous arrows, which keep stepping the time or date field, and the alarm
 * date the clock window takes from the editor. Each test builds a TestProgram and an OtherProgram
 * holding the rows, opens the editor with openEditor, and drives it by clicks, pointer moves and
 * keys. The program's clock stands still unless a test moves it, and the tests expect the stepper,
 * a QTimer reached through stepper(editor), to take a step only when that clock has moved on.
 * clockRunsWithSteps makes each shown step move the clock, so stepping goes on without real
 * waiting. init resets the default locale before each test, and a row that needs another sets it
 * itself.
 */
#include "EditorHelpers.h"
#include "clock/clockFrm.h"
#include "shared/TimeText.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// The program's clock runs on by `seconds` at each step the field shows, so
// the stepper finds its next step due at once.
void clockRunsWithSteps(TestProgram &t, QLineEdit *field, int seconds = 1)
{
    // The field is the connection's context, so the link ends when the field is destroyed; t is
    // captured by reference and must outlive the field.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [&t, seconds] { t.time->advance(seconds); });
}
} // namespace

// The continuous date and time steppers, and the alarm date the clock takes from the editor.
class EditorSteppingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void continuousTimeStepperMovesDateBackAtEachMidnight_data();
    void continuousTimeStepperMovesDateBackAtEachMidnight();
    void continuousStepperStopsWhenTheEditorCloses_data();
    void continuousStepperStopsWhenTheEditorCloses();
    void continuousStepperStopsWhereTheUserLetsGo_data();
    void continuousStepperStopsWhereTheUserLetsGo();
    void continuousStepperGoesByTheProgramsClock();
    void shownDateDrivesTheClockAlarmDate();
    void emptyScheduleLeavesTheClocksAlarmOnToday_data();
    void emptyScheduleLeavesTheClocksAlarmOnToday();
};

// Runs before each test function and each data row, so a locale set by one row does not reach the
// next.
void EditorSteppingTest::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void EditorSteppingTest::continuousTimeStepperMovesDateBackAtEachMidnight_data()
{
    // byRelease picks how the user lets go once two midnights are passed: a click over the bare
    // surface, or only a move there.
    QTest::addColumn<bool>("byRelease");
    QTest::newRow("pointer moves over the window") << false;
    QTest::newRow("button released over the window") << true;
}

void EditorSteppingTest::continuousTimeStepperMovesDateBackAtEachMidnight()
{
    QFETCH(bool, byRelease);
    TestProgram t;
    OtherProgram other;
    // Starts 90 seconds after midnight, so the first step down (00:00:30) stays on 1 March and the
    // second (23:59:30) must already show 28 February, as 2002 is no leap year.
    const QDateTime start(QDate(2002, 3, 1), QTime(0, 1, 30));
    other.addCommand(commandRow(QStringLiteral("A"), start.date(), start.time()));
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    // surfacePoint must land on the editor's own surface and not on a child, so the move or click
    // below reaches the window and no control.
    QVERIFY(!editor->childAt(surfacePoint()));
    auto *date = control<QLineEdit>(editor, "beepDate");
    auto *time = control<QLineEdit>(editor, "beepTime");
    // Each change of the time field is one step of one minute, which the final comparison
    // multiplies by 60 seconds.
    QSignalSpy steps(time, &QLineEdit::textChanged);
    clockRunsWithSteps(t, time);
    // Date and time as the two fields show them together; an unreadable field gives a null part,
    // which fails the comparisons below.
    const auto shown = [&] {
        return QDateTime(TimeText::readDate(date->text()).value_or(QDate()),
                         TimeText::readTime(time->text()).value_or(QTime()));
    };

    // Two midnights down, in the program's own event loop.
    const QDate twoDaysBack = start.date().addDays(-2);
    // The local loop lets the stepper's timer run while the arrow is held; it ends once the shown
    // date reaches 27 February, or when the 90-second guard fires.
    QEventLoop loop;
    connect(date, &QLineEdit::textChanged, &loop, [&] {
        if (shown().date() <= twoDaysBack)
            loop.quit();
    });
    // Only against a hang: some 2,900 steps take seconds in a sanitizer build
    // on a busy machine.
    QTimer::singleShot(90000, &loop, &QEventLoop::quit);
    // The continuous down arrow of the time field starts the stepper.
    click(editor, "arrowLeft2b");
    loop.exec();
    // Fails if the guard, not the date, ended the loop.
    QVERIFY(shown().date() <= twoDaysBack);
    if (byRelease)
        QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {}, surfacePoint());
    else
        QTest::mouseMove(editor->windowHandle(), surfacePoint());
    // Read right after letting go; the poll then waits for the timer to stop, and the comparison
    // after it shows no step slipped in.
    const QDateTime stopped = shown();
    QTRY_VERIFY(!stepper(editor)->isActive());

    QCOMPARE(shown(), stopped);
    // Every step went exactly one minute back across both midnights: for example 1442 steps from 1
    // March 00:01:30 give 27 February 23:59:30, the first time shown on that date.
    QCOMPARE(stopped, start.addSecs(-60 * steps.count()));
    // The alarm's date override follows the date field through the stepping, as the same text.
    QCOMPARE(t.program->alarm().alarmDateOverride().toString(), date->text());
}

void EditorSteppingTest::continuousStepperStopsWhenTheEditorCloses_data()
{
    QTest::addColumn<QLatin1String>("arrow");
    // From 00:00:30 the time going down crosses midnight at its first step, so both fields change;
    // the date going up changes only the date field.
    QTest::newRow("time down, across midnight") << "arrowLeft2b"_L1;
    QTest::newRow("date up") << "arrowRight1b"_L1;
}

void EditorSteppingTest::continuousStepperStopsWhenTheEditorCloses()
{
    QFETCH(QLatin1String, arrow);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 1), QTime(0, 0, 30)));
    commandFrm2 *editor = openEditor(t, other);
    // Both fields are spied and both move the clock on, since either arrow may change either
    // field.
    QSignalSpy timeSteps(control<QLineEdit>(editor, "beepTime"), &QLineEdit::textChanged);
    QSignalSpy dateSteps(control<QLineEdit>(editor, "beepDate"), &QLineEdit::textChanged);
    const auto steps = [&] { return timeSteps.count() + dateSteps.count(); };
    clockRunsWithSteps(t, control<QLineEdit>(editor, "beepTime"));
    clockRunsWithSteps(t, control<QLineEdit>(editor, "beepDate"));
    click(editor, arrow);
    // More than two changes shows the stepper went on past the click's own step.
    QTRY_VERIFY(steps() > 2);

    // Kept after closing, so a stepper that went on would still reach its fields.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->close();
    const int stepsAtClose = steps();
    // Taken after closing, so any later change to the override shows as a difference.
    const QVariant dateAtClose = t.program->alarm().alarmDateOverride();
    QTRY_VERIFY(!stepper(editor)->isActive());

    QCOMPARE(steps(), stepsAtClose);
    QCOMPARE(t.program->alarm().alarmDateOverride(), dateAtClose);
    // The clock window is visible once the editor has closed.
    QVERIFY(t.program->clockWindow()->isVisible());
}

void EditorSteppingTest::continuousStepperStopsWhereTheUserLetsGo_data()
{
    // Each row is one way of letting go; the test body branches on the text.
    QTest::addColumn<QString>("how");
    QTest::newRow("pointer over the window's surface") << "move";
    QTest::newRow("button released over the window's surface") << "release";
    QTest::newRow("button released over a field") << "release over field";
    QTest::newRow("button released in another window") << "release elsewhere";
    QTest::newRow("pointer leaves the window") << "leave";
    QTest::newRow("a key") << "key";
}

void EditorSteppingTest::continuousStepperStopsWhereTheUserLetsGo()
{
    QFETCH(QString, how);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 1), QTime(18, 23)));
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto *time = control<QLineEdit>(editor, "beepTime");
    QSignalSpy steps(time, &QLineEdit::textChanged);
    clockRunsWithSteps(t, time);
    // The pointer comes to the arrow, and clicks it.
    QWidget *arrow = control(editor, "arrowRight2b");
    // The pointer rests on the arrow while it works, so only the action chosen below takes it
    // elsewhere.
    QTest::mouseMove(editor->windowHandle(), arrow->geometry().center());
    click(editor, "arrowRight2b");
    QTRY_VERIFY(steps.count() > 2);

    if (how == u"move") {
        QTest::mouseMove(editor->windowHandle(), surfacePoint());
    } else if (how == u"release") {
        QTest::mouseRelease(editor->windowHandle(), Qt::LeftButton, {}, surfacePoint());
    } else if (how == u"release over field") {
        // A whole click on the name field, so the release falls on a field rather than on the
        // surface.
        QTest::mouseClick(control(editor, "cmdName"), Qt::LeftButton);
    } else if (how == u"release elsewhere") {
        clockFrm *clock = t.program->clockWindow();
        clock->show();
        // The clock window is shown first so the click can reach its control.
        QTest::mouseClick(control(clock, "beepBx"), Qt::LeftButton);
    } else if (how == u"leave") {
        // What the desktop tells the window as the pointer goes out of it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(editor, &leave);
    } else {
        // Shift alone changes no text, so only the stop itself can be seen.
        QTest::keyClick(control(editor, "cmdName"), Qt::Key_Shift);
    }
    const QString stopped = time->text();
    // The clock goes on; the field does not.
    t.time->advance(5);
    QTRY_VERIFY(!stepper(editor)->isActive());
    QCOMPARE(time->text(), stopped);
}

void EditorSteppingTest::continuousStepperGoesByTheProgramsClock()
{
    TestProgram t;
    OtherProgram other;
    const QTime start(18, 23);
    other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 1), start));
    commandFrm2 *editor = openEditor(t, other);
    auto *time = control<QLineEdit>(editor, "beepTime");
    // Time alone is enough: from 18:23 two steps stay far from midnight.
    const auto shown = [time] { return TimeText::readTime(time->text()); };

    // The click's own step at once; while the clock stands, no more, however
    // often the stepper wakes.
    QSignalSpy woke(stepper(editor), &QTimer::timeout);
    click(editor, "arrowRight2b");
    // The click's step is already done when click returns: 18:24.
    QCOMPARE(shown(), std::optional<QTime>(start.addSecs(60)));
    // At least two wakes with the clock standing, and still 18:24.
    QTRY_VERIFY(woke.count() >= 2);
    QCOMPARE(shown(), std::optional<QTime>(start.addSecs(60)));

    // A second later by the program's clock: one step, not a burst of the
    // steps the pause left out.
    t.time->advance(1);
    // 18:25, exactly one step further.
    QTRY_COMPARE(shown(), std::optional<QTime>(start.addSecs(120)));
    // Cleared so the next check waits for fresh wakes after that step.
    woke.clear();
    QTRY_VERIFY(woke.count() >= 2);
    QCOMPARE(shown(), std::optional<QTime>(start.addSecs(120)));
    editor->close();
}

void EditorSteppingTest::shownDateDrivesTheClockAlarmDate()
{
    TestProgram t;
    OtherProgram other;
    // Two rows with different dates, reached in turn through Next.
    const QList<QDate> dates{QDate(2002, 3, 4), QDate(2003, 12, 31)};
    for (const QDate &date : dates)
        other.addCommand(commandRow(QStringLiteral("dated"), date));
    commandFrm2 *editor = openEditor(t, other);
    clockFrm *clock = t.program->clockWindow();
    auto *clockDate = control<QLineEdit>(clock, "beepDate");

    for (const QDate &date : dates) {
        // The editor opens on the first row; each later row is reached by Next.
        if (date != dates.first())
            click(editor, "nextBtn");
        const QString shown = TimeText::systemDateText(date);
        QCOMPARE(control<QLineEdit>(editor, "beepDate")->text(), shown);
        QCOMPARE(t.program->alarm().alarmDateOverride().toString(), shown);
        // The clock's own date field lags until its timer handler runs.
        QVERIFY(clockDate->text() != shown);
        // Calling the clock's timer handler by hand stands for one tick.
        clock->Timer1_Timer();
        QCOMPARE(clockDate->text(), shown);
    }
}

void EditorSteppingTest::emptyScheduleLeavesTheClocksAlarmOnToday_data()
{
    QTest::addColumn<QString>("locale");
    // Day first with hyphens, where 03-05-2026 is 3 May; and month first.
    QTest::newRow("nl_NL") << "nl_NL";
    QTest::newRow("es_CL") << "es_CL";
    QTest::newRow("en_US") << "en_US";
}

void EditorSteppingTest::emptyScheduleLeavesTheClocksAlarmOnToday()
{
    QFETCH(QString, locale);
    // Set after init, so the row's locale holds for the whole test.
    QLocale::setDefault(QLocale(locale));
    const QDate today(2026, 3, 5);
    TestProgram t(QDateTime(today, QTime(10, 0)));
    OtherProgram other;
    // With no rows the editor still fills the date field with the program's today.
    commandFrm2 *editor = openEditor(t, other);
    // Read back in the same locale, the field must give 5 March.
    QCOMPARE(TimeText::readDate(control<QLineEdit>(editor, "beepDate")->text()),
             std::optional<QDate>(today));
    click(editor, "OKButton");

    // The alarm set at 10:00 for 10:01 rings then, on the day the editor showed.
    clockFrm *clock = t.program->clockWindow();
    // set jumps the clock to a moment, where advance moves it by seconds.
    t.time->set(QDateTime(today, QTime(10, 1)));
    clock->Timer1_Timer();
    QCOMPARE(TimeText::readDate(control<QLineEdit>(clock, "beepDate")->text()),
             std::optional<QDate>(today));
    // Exactly one beep when the alarm time is reached.
    QCOMPARE(t.beeper->beeps, 1);
}

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source.
QTEST_MAIN(EditorSteppingTest)
#include "tst_editorstepping.moc"
