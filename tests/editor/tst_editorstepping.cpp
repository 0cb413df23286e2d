#include "EditorHelpers.h"
#include "TimeText.h"
#include "clockFrm.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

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
    void shownDateDrivesTheClockAlarmDate();
    void emptyScheduleLeavesTheClocksAlarmOnToday_data();
    void emptyScheduleLeavesTheClocksAlarmOnToday();
};

void EditorSteppingTest::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void EditorSteppingTest::continuousTimeStepperMovesDateBackAtEachMidnight_data()
{
    QTest::addColumn<bool>("byRelease");
    QTest::newRow("pointer moves over the window") << false;
    QTest::newRow("button released over the window") << true;
}

void EditorSteppingTest::continuousTimeStepperMovesDateBackAtEachMidnight()
{
    QFETCH(bool, byRelease);
    TestProgram t;
    OtherProgram other;
    const QDateTime start(QDate(2002, 3, 1), QTime(0, 1, 30));
    other.addCommand(commandRow(QStringLiteral("A"), start.date(), start.time()));
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QVERIFY(!editor->childAt(surfacePoint()));
    auto *date = control<QLineEdit>(editor, "beepDate");
    auto *time = control<QLineEdit>(editor, "beepTime");
    QSignalSpy steps(time, &QLineEdit::textChanged);
    const auto shown = [&] {
        return QDateTime(TimeText::readDate(date->text()).value_or(QDate()),
                         TimeText::readTime(time->text()).value_or(QTime()));
    };

    // Two midnights down, in the program's own event loop.
    const QDate twoDaysBack = start.date().addDays(-2);
    QEventLoop loop;
    connect(date, &QLineEdit::textChanged, &loop, [&] {
        if (shown().date() <= twoDaysBack)
            loop.quit();
    });
    // Only against a hang: some 2,900 steps take seconds in a sanitizer build
    // on a busy machine.
    QTimer::singleShot(90000, &loop, &QEventLoop::quit);
    click(editor, "arrowLeft2b");
    loop.exec();
    QVERIFY(shown().date() <= twoDaysBack);
    if (byRelease)
        QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {}, surfacePoint());
    else
        QTest::mouseMove(editor->windowHandle(), surfacePoint());
    const QDateTime stopped = shown();
    QTest::qWait(50);

    QCOMPARE(shown(), stopped);
    QCOMPARE(stopped, start.addSecs(-60 * steps.count()));
    QCOMPARE(t.program->alarmDateOverride.toString(), date->text());
}

void EditorSteppingTest::continuousStepperStopsWhenTheEditorCloses_data()
{
    QTest::addColumn<QLatin1String>("arrow");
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
    QSignalSpy timeSteps(control<QLineEdit>(editor, "beepTime"), &QLineEdit::textChanged);
    QSignalSpy dateSteps(control<QLineEdit>(editor, "beepDate"), &QLineEdit::textChanged);
    const auto steps = [&] { return timeSteps.count() + dateSteps.count(); };
    click(editor, arrow);
    QTRY_VERIFY(steps() > 2);

    // Kept after closing, so a stepper that went on would still reach its fields.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->close();
    const int stepsAtClose = steps();
    const QVariant dateAtClose = t.program->alarmDateOverride;
    QTest::qWait(50);

    QCOMPARE(steps(), stepsAtClose);
    QCOMPARE(t.program->alarmDateOverride, dateAtClose);
    QVERIFY(t.program->clockWindow()->isVisible());
}

void EditorSteppingTest::shownDateDrivesTheClockAlarmDate()
{
    TestProgram t;
    OtherProgram other;
    const QList<QDate> dates{QDate(2002, 3, 4), QDate(2003, 12, 31)};
    for (const QDate &date : dates)
        other.addCommand(commandRow(QStringLiteral("dated"), date));
    commandFrm2 *editor = openEditor(t, other);
    clockFrm *clock = t.program->clockWindow();
    auto *clockDate = control<QLineEdit>(clock, "beepDate");

    for (const QDate &date : dates) {
        if (date != dates.first())
            click(editor, "nextBtn");
        const QString shown = TimeText::systemDateText(date);
        QCOMPARE(control<QLineEdit>(editor, "beepDate")->text(), shown);
        QCOMPARE(t.program->alarmDateOverride.toString(), shown);
        QVERIFY(clockDate->text() != shown);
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
    QLocale::setDefault(QLocale(locale));
    const QDate today(2026, 3, 5);
    TestProgram t(QDateTime(today, QTime(10, 0)));
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    QCOMPARE(TimeText::readDate(control<QLineEdit>(editor, "beepDate")->text()),
             std::optional<QDate>(today));
    click(editor, "OKButton");

    // The alarm set at 10:00 for 10:01 rings then, on the day the editor showed.
    clockFrm *clock = t.program->clockWindow();
    t.time->set(QDateTime(today, QTime(10, 1)));
    clock->Timer1_Timer();
    QCOMPARE(TimeText::readDate(control<QLineEdit>(clock, "beepDate")->text()),
             std::optional<QDate>(today));
    QCOMPARE(t.beeper->beeps, 1);
}

QTEST_MAIN(EditorSteppingTest)
#include "tst_editorstepping.moc"
