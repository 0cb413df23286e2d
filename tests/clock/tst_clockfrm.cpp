/*
 * Tests the clock window through a TestProgram harness that supplies a settable fake time, a
 * beeper that counts beeps, recorded dialogs and a recorded attention service. Each test builds a
 * fresh TestProgram, calls showClock, then fetches the window with clockWindow. Ticks are usually
 * fired by calling Timer1_Timer directly after moving the fake time, so each test decides exactly
 * which seconds the alarm sees. Controls are found by object name through the control helper, so
 * the names used here must match those the window gives its widgets. Time and date texts depend on
 * the default locale, which every test starts from en_US and leaves at C.
 */
#include "clock/AlarmField.h"
#include "clock/clockFrm.h"
#include "desktop/Twips.h"
#include "shared/Alarm.h"
#include "shared/TimeText.h"
#include "support/ControlTable.h"
#include "support/Controls.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

class ClockFrmTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and every data row, so US date and time texts
    // such as "12/13/2026" and "10:00:00 PM" read as valid unless a test switches locale itself.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    // Resetting here means a test that switches to de_DE or sd_Deva_IN partway through cannot
    // change how the next test parses its texts.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void shouldLayOutEveryControl_data()
    {
        // One row per control: object name, caption (nullptr where the control has none), tool
        // tip, four geometry numbers, and an optional font family and point size. Rows that give
        // no font leave that control's font unchecked.
        ControlTable::addColumns();
        using ControlTable::row;
        // Most controls share this family. clockTime, Option1 and the window itself use Verdana
        // instead.
        const char *sans = "MS Sans Serif";
        row("clockTime", nullptr, "current time", {375, 300, 4065, 1215}, "Verdana", 42);
        row("beepBx", "Beep On/Off", "Turn alarm on/off", {375, 1815, 1740, 345}, sans, 9.75);
        row("beepTime", nullptr, "Enter an alarm time", {2250, 1800, 1080, 330}, sans, 12);
        row("beepDate", nullptr, "Enter an alarm date", {3375, 1800, 1080, 330}, sans, 12);
        row("arrowLeft2", nullptr, "decrease time by 1 minute", {2520, 2205, 240, 240});
        row("arrowRight2", nullptr, "increase time by 1 minute", {2880, 2205, 240, 240});
        row("arrowLeft1", nullptr, "decrease date by 1 day", {3600, 2205, 240, 240});
        row("arrowRight1", nullptr, "increase date by 1 day", {3960, 2205, 240, 240});
        row("Frame1", nullptr, "", {480, 2775, 4065, 615});
        row("Option1", "short alarm", "", {120, 270, 1455, 270}, "Verdana", 9.75);
        row("Option2", "long alarm", "", {2520, 3045, 1455, 270}, sans, 9.75);
        row("OKButton", "OK", "acknowledge/toggle alarm", {4620, 150, 1400, 375}, sans, 8.25);
        row("runBtn", " Edit Commands ", "add a command file to be run at a specified date & time",
            {4620, 675, 1400, 600}, sans, 8.25);
        row("Frame2", nullptr, "", {4620, 1350, 1395, 990});
        row("check2", "Run Queued Commands", "run saved commands? toggle ", {4680, 1575, 1260, 660},
            sans, 8.25);
        row("aboutBtn", "About", "view About information", {4590, 2475, 1400, 375}, sans, 8.25);
        row("exitBtn", "Close", "exit", {4590, 3015, 1400, 375}, sans, 8.25);
    }
    // The table is checked against the window after showClock has built and shown it.
    void shouldLayOutEveryControl()
    {
        TestProgram t;
        t.program->showClock();
        ControlTable::check(t.program->clockWindow());
    }

    void windowShouldStartAsTheClockWithAnAlarmAMinuteAhead()
    {
        // The start is 14:59:30 on 2 Jan 2002. The alarm set at load is a minute ahead, at
        // 15:00:30 on the same day, which the field checks below expect.
        TestProgram t(QDateTime(QDate(2002, 1, 2), QTime(14, 59, 30)));
        // Command text left over from before the clock opens must be cleared once the clock shows,
        // which a later check confirms.
        t.program->setLastCmdText(QStringLiteral("left over"));
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("clock"));
        QCOMPARE(window->size(), Twips::rect(0, 0, 6180, 3510).size());
        QCOMPARE(window->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(window->font().pointSizeF(), 12.0);
        QVERIFY(window->isVisible());
        // 14:59:30 plus 60 seconds gives 15:00:30. The time field shows this 24-hour text even
        // under en_US, while the date field uses the system date format.
        QCOMPARE(control<QLineEdit>(window, "beepTime")->text(), QStringLiteral("15:00:30"));
        QCOMPARE(control<QLineEdit>(window, "beepDate")->text(),
                 TimeText::systemDateText(QDate(2002, 1, 2)));
        // The defaults are Beep ticked, short alarm chosen and Run Queued Commands unticked.
        QVERIFY(control<QCheckBox>(window, "beepBx")->isChecked());
        QVERIFY(control<QRadioButton>(window, "Option1")->isChecked());
        QVERIFY(!control<QCheckBox>(window, "check2")->isChecked());
        QVERIFY(t.program->lastCmdText().isEmpty());
        QVERIFY(t.program->dbPath().endsWith(QStringLiteral("Clock.mdb")));
        QVERIFY(window->isTicking());
    }

    void tickShouldShowTheTimeAndRingFromTheAlarmOn_data()
    {
        QTest::addColumn<bool>("longAlarm");
        QTest::newRow("short alarm") << false;
        QTest::newRow("long alarm") << true;
    }
    void tickShouldShowTheTimeAndRingFromTheAlarmOn()
    {
        QFETCH(bool, longAlarm);
        TestProgram t(QDateTime(QDate(2002, 1, 2), QTime(14, 59, 30)));
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        if (longAlarm)
            QTest::mouseClick(control(window, "Option2"), Qt::LeftButton);
        QCOMPARE(control<QRadioButton>(window, "Option1")->isChecked(), !longAlarm);
        // A ringing tick beeps once for the short alarm and Alarm::longBeeps times for the long
        // one, so every expected count below is scaled by perTick.
        const int perTick = longAlarm ? Alarm::longBeeps : 1;

        // This is one second before the 15:00:30 alarm. The clock label follows the fake time, and
        // nothing rings yet.
        t.time->set(QDateTime(QDate(2002, 1, 2), QTime(15, 0, 29)));
        window->Timer1_Timer();
        QCOMPARE(control<QLabel>(window, "clockTime")->text(), QStringLiteral("15:00:29"));
        QCOMPARE(t.beeper->beeps, 0);

        t.time->advance(1);
        window->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, perTick);
        // At 15:00:31 it rings again, so ringing goes on every tick after the alarm time, not only
        // on its exact second.
        t.time->advance(1);
        window->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 2 * perTick);

        // OK acknowledges; a second OK arms it again while the time has come.
        QTest::mouseClick(control(window, "OKButton"), Qt::LeftButton);
        // At 15:00:32, after OK, the count stays at two rings.
        t.time->advance(1);
        window->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 2 * perTick);
        QTest::mouseClick(control(window, "OKButton"), Qt::LeftButton);
        // No time passes here: the tick at 15:00:32 rings at once because the re-armed alarm's
        // time is already past.
        window->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 3 * perTick);
    }

    void pastAlarmShouldRingEveryTickAfterMidnight()
    {
        // The alarm set at load is 23:01:00 on 2 Jan. Jumping to 00:00:01 on 4 Jan puts the clock
        // time of day before the alarm's, yet the alarm's earlier date alone makes it ring.
        TestProgram t(QDateTime(QDate(2002, 1, 2), QTime(23, 0)));
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        t.time->set(QDateTime(QDate(2002, 1, 4), QTime(0, 0, 1)));
        // Three ticks at the same instant give three beeps, so ringing does not depend on the
        // second changing between ticks.
        for (int i = 0; i < 3; ++i)
            window->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 3);
    }

    void tickShouldCopyTheEditorsDate()
    {
        TestProgram t;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        const QString date = TimeText::systemDateText(QDate(2030, 5, 6));
        // Each tick copies the alarm's date override into the date field, which replaces whatever
        // the field held.
        t.program->alarm().setAlarmDateOverride(date);
        window->Timer1_Timer();
        QCOMPARE(control<QLineEdit>(window, "beepDate")->text(), date);
        // The arrows change it only until the next tick copies it back.
        QTest::mouseClick(control(window, "arrowRight1"), Qt::LeftButton);
        QCOMPARE(control<QLineEdit>(window, "beepDate")->text(),
                 TimeText::systemDateText(QDate(2030, 5, 7)));
        window->Timer1_Timer();
        QCOMPARE(control<QLineEdit>(window, "beepDate")->text(), date);
    }

    // Text set with setText counts at once, unlike typed text, so "someday" is the date the next
    // tick tries to read.
    void unreadableAlarmShouldNeitherRingNorStopTheClock()
    {
        TestProgram t;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        control<QLineEdit>(window, "beepDate")->setText(QStringLiteral("someday"));
        // 120 seconds is past the alarm set a minute ahead at load, so only the unreadable date
        // keeps it silent.
        t.time->advance(120);
        window->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 0);
        // The clock label still follows the time: a failed read of the alarm does not stop the
        // rest of the tick.
        QCOMPARE(control<QLabel>(window, "clockTime")->text(),
                 TimeText::clockText(t.time->now().time()));
    }

    // Rows cross three half-typed texts with four ways of finishing typing: a full pause, Return,
    // focus loss, and the clock moving back ten seconds. That gives twelve rows.
    void typingShouldCountOnlyOnceItIsDone_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QLatin1String>("field");
        QTest::addColumn<QString>("halfTyped");
        QTest::addColumn<QString>("ending");
        // Each half-typed text, taken as it stands, rings: a past date or a
        // morning time.
        const struct
        {
            const char *locale;
            const char *field;
            const char *halfTyped;
        } typings[] = {{"en_US", "beepDate", "12/13/20"},
                       {"de_DE", "beepDate", "13.12.20"},
                       {"en_US", "beepTime", "11:59:00"}};
        for (const auto &typing : typings) {
            for (const char *ending : {"pause", "Enter", "leaving", "clock set back"}) {
                QTest::addRow("%s %s, %s", typing.locale, typing.halfTyped, ending)
                    << typing.locale << QLatin1String(typing.field) << typing.halfTyped << ending;
            }
        }
    }
    void typingShouldCountOnlyOnceItIsDone()
    {
        QFETCH(QString, locale);
        QFETCH(QLatin1String, field);
        QFETCH(QString, halfTyped);
        QFETCH(QString, ending);
        QLocale::setDefault(QLocale(locale));
        // Now is 12:30 on 13 Dec 2026, so the morning time 11:59:00 counts as already past.
        const QDateTime now(QDate(2026, 12, 13), QTime(12, 30));
        TestProgram t(now);
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        auto *timeField = control<QLineEdit>(window, "beepTime");
        // The alarm starts at 23:59 today, which cannot ring in the seconds this test covers. Any
        // beep must therefore come from the half-typed text.
        control<QLineEdit>(window, "beepDate")->setText(TimeText::systemDateText(now.date()));
        timeField->setText(TimeText::systemTimeText(QTime(23, 59)));

        auto *typedInto = control<QLineEdit>(window, field);
        // Ctrl+A selects the whole field so that keyClicks replaces its text rather than appending
        // to it.
        QTest::keyClick(typedInto, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typedInto, halfTyped);
        QCOMPARE(typedInto->text(), halfTyped);
        // A pause shorter than the wait: the alarm still tests the old text.
        for (int second = 1; second < AlarmField::pauseSeconds; ++second) {
            t.time->advance(1);
            window->Timer1_Timer();
        }
        QCOMPARE(t.beeper->beeps, 0);

        if (ending == QLatin1String("Enter")) {
            QTest::keyClick(typedInto, Qt::Key_Return);
        } else if (ending == QLatin1String("leaving")) {
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(typedInto, &leave);
        } else if (ending == QLatin1String("clock set back")) {
            // The pause cannot be measured against a clock that went back.
            t.time->advance(-10);
        } else {
            // This one extra second brings the pause up to exactly pauseSeconds.
            t.time->advance(1);
        }
        // A single tick after each ending rings exactly once, so the half-typed text now counts in
        // all four cases.
        window->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 1);
    }

    void unreadableAlarmShouldShowInTheErrorColour_data()
    {
        QTest::addColumn<QLatin1String>("field");
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QString>("readable");
        QTest::newRow("time") << "beepTime"_L1
                              << "teatime"
                              << "10:00:00 PM";
        QTest::newRow("date") << "beepDate"_L1
                              << "someday"
                              << "12/13/2026";
    }
    void unreadableAlarmShouldShowInTheErrorColour()
    {
        QFETCH(QLatin1String, field);
        QFETCH(QString, unreadable);
        QFETCH(QString, readable);
        TestProgram t;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        auto *box = control<QLineEdit>(window, field);
        // The window's own text colour is the normal colour a readable field must keep.
        const QColor normal = window->palette().color(QPalette::Text);
        const auto textColour = [box] { return box->palette().color(QPalette::Text); };
        QCOMPARE(textColour(), normal);

        box->setText(unreadable);
        const QColor error = textColour();
        QVERIFY(error != normal);
        // The error colour must be reddish, with red more than twice green and more than twice
        // blue. Its hex name is printed if the check fails.
        QVERIFY2(error.red() > 2 * error.green() && error.red() > 2 * error.blue(),
                 qPrintable(error.name()));

        // Typing over it keeps the colour of the text that counts, until it counts.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, readable);
        // The field keeps the error colour of the unreadable text that still counts, although the
        // typed text is readable.
        QCOMPARE(textColour(), error);
        QTest::keyClick(box, Qt::Key_Return);
        // Return makes the typed text count, so the field goes back to the normal colour.
        QCOMPARE(textColour(), normal);
    }

    void tooWideAlarmTimeShouldBeWrittenNarrowButTypingKept()
    {
        // Its AM/PM words alone are wider than the field at any readable size.
        QLocale::setDefault(QLocale(QStringLiteral("sd_Deva_IN")));
        TestProgram t(QDateTime(QDate(2026, 3, 5), QTime(23, 57, 58)));
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        auto *timeField = control<QLineEdit>(window, "beepTime");
        // The load alarm is 23:58:58. The minute arrow moves it to 23:59:58, and the field shows
        // it in 24-hour digits rather than the long locale text.
        QTest::mouseClick(control(window, "arrowRight2"), Qt::LeftButton);
        QVERIFY(TimeText::systemTimeText(QTime(23, 59, 58)).size() > 10);
        QCOMPARE(timeField->text(), QStringLiteral("23:59:58"));

        const QString typed = TimeText::systemTimeText(QTime(22, 0));
        QTest::keyClick(timeField, Qt::Key_A, Qt::ControlModifier);
        // Typed in one go, as an input method hands text over.
        QKeyEvent typing(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(timeField, &typing);
        QTest::keyClick(timeField, Qt::Key_Return);
        // After Return the typed locale text is kept as typed, not rewritten into the narrow form
        // the arrow produced.
        QCOMPARE(timeField->text(), typed);
    }

    void okShouldShowTheRunLogOnlyWhileACommandIsRemembered()
    {
        TestProgram t;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        // With no remembered command, OK only switches the alarm: Beep, ticked at load, goes off
        // and no message appears.
        QTest::mouseClick(control(window, "OKButton"), Qt::LeftButton);
        QVERIFY(t.dialogs->messages.empty());
        QVERIFY(!control<QCheckBox>(window, "beepBx")->isChecked());

        t.program->setLastCmdText(QStringLiteral("/usr/bin/true"));
        // With a command remembered, OK also opens an information box with an empty title and the
        // run log text shown, and switches Beep back on.
        QTest::mouseClick(control(window, "OKButton"), Qt::LeftButton);
        QCOMPARE(t.dialogs->messages.size(), std::size_t(1));
        QCOMPARE(t.dialogs->messages[0].text, QStringLiteral("Scheduled Programs: \r\n\r\n"));
        QCOMPARE(t.dialogs->messages[0].icon, Dialogs::Icon::Information);
        QVERIFY(t.dialogs->messages[0].title.isEmpty());
        QVERIFY(control<QCheckBox>(window, "beepBx")->isChecked());
    }

    void optionsShouldExcludeEachOther()
    {
        TestProgram t;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        auto *shortAlarm = control<QRadioButton>(window, "Option1");
        auto *longAlarm = control<QRadioButton>(window, "Option2");
        QTest::mouseClick(longAlarm, Qt::LeftButton);
        QVERIFY(longAlarm->isChecked() && !shortAlarm->isChecked());
        QTest::mouseClick(shortAlarm, Qt::LeftButton);
        QVERIFY(shortAlarm->isChecked() && !longAlarm->isChecked());
        // A click on the option already chosen leaves it chosen: one of the
        // two always is.
        QTest::mouseClick(shortAlarm, Qt::LeftButton);
        QVERIFY(shortAlarm->isChecked() && !longAlarm->isChecked());
    }

    void arrowsShouldStepTheAlarm_data()
    {
        // An arrow clicked, or a key pressed in a field.
        QTest::addColumn<QLatin1String>("arrow");
        // A key of 0 means the arrow is clicked. Any other value is that key pressed in the named
        // field.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QTime>("timeAfter");
        QTest::addColumn<int>("daysAfter");
        // Going a minute up past midnight wraps 23:59:30 to 00:00:30 with the date left alone.
        // Going a minute down from 00:00:15 gives 23:59:15 and also moves the date back a day.
        QTest::newRow("minute up") << "arrowRight2"_L1 << 0 << "23:59:30" << QTime(0, 0, 30) << 0;
        QTest::newRow("minute down below midnight")
            << "arrowLeft2"_L1 << 0 << "00:00:15" << QTime(23, 59, 15) << -1;
        QTest::newRow("day up") << "arrowRight1"_L1 << 0 << "10:00:00" << QTime(10, 0) << 1;
        QTest::newRow("day down") << "arrowLeft1"_L1 << 0 << "10:00:00" << QTime(10, 0) << -1;
        QTest::newRow("Up in the time")
            << "beepTime"_L1 << int(Qt::Key_Up) << "23:59:30" << QTime(0, 0, 30) << 0;
        QTest::newRow("Down in the time below midnight")
            << "beepTime"_L1 << int(Qt::Key_Down) << "00:00:15" << QTime(23, 59, 15) << -1;
        QTest::newRow("Up in the date")
            << "beepDate"_L1 << int(Qt::Key_Up) << "10:00:00" << QTime(10, 0) << 1;
        QTest::newRow("Down in the date")
            << "beepDate"_L1 << int(Qt::Key_Down) << "10:00:00" << QTime(10, 0) << -1;
    }
    void arrowsShouldStepTheAlarm()
    {
        QFETCH(QLatin1String, arrow);
        QFETCH(int, key);
        QFETCH(QString, time);
        QFETCH(QTime, timeAfter);
        QFETCH(int, daysAfter);
        TestProgram t;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        auto *timeField = control<QLineEdit>(window, "beepTime");
        auto *dateField = control<QLineEdit>(window, "beepDate");
        // 1 Mar 2002 makes "day down" cross a month end to 28 Feb.
        const QDate day(2002, 3, 1);
        timeField->setText(time);
        dateField->setText(TimeText::systemDateText(day));
        if (key)
            QTest::keyClick(control(window, arrow), Qt::Key(key));
        else
            QTest::mouseClick(control(window, arrow), Qt::LeftButton);
        // Parsed values are compared, not texts, so the check holds whichever format the field
        // writes back.
        QCOMPARE(TimeText::readTime(timeField->text()), std::optional<QTime>(timeAfter));
        QCOMPARE(TimeText::readDate(dateField->text()),
                 std::optional<QDate>(day.addDays(daysAfter)));
        QCOMPARE(t.beeper->beeps, 0);
        // The clock's own date moves at midnight; no editor opens for it.
        QVERIFY(!t.program->editorWindow());
    }

    void enterShouldPressTheFocusedButton_data()
    {
        QTest::addColumn<QLatin1String>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("then");
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            const QString name = key == Qt::Key_Return ? u"Return"_s : u"Enter"_s;
            QTest::newRow(qPrintable(name + u" on OK"_s))
                << "OKButton"_L1 << int(key) << u"alarm switched"_s;
            QTest::newRow(qPrintable(name + u" on Edit Commands"_s))
                << "runBtn"_L1 << int(key) << u"editor shown"_s;
            QTest::newRow(qPrintable(name + u" on About"_s))
                << "aboutBtn"_L1 << int(key) << u"About shown"_s;
            QTest::newRow(qPrintable(name + u" on Close"_s))
                << "exitBtn"_L1 << int(key) << u"closed"_s;
        }
        QTest::newRow("Space on OK, as before")
            << "OKButton"_L1 << int(Qt::Key_Space) << u"alarm switched"_s;
    }
    void enterShouldPressTheFocusedButton()
    {
        QFETCH(QLatin1String, button);
        QFETCH(int, key);
        QFETCH(QString, then);
        TestProgram t;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        // Keys only reach the focused button once the window is active, so the test waits for
        // activation before focusing anything.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The alarm rings, as when a user reaches for OK.
        t.time->advance(60);
        window->Timer1_Timer();
        QCOMPARE(t.beeper->beeps, 1);
        auto *alarmOn = control<QCheckBox>(window, "beepBx");
        const bool alarmWasOn = alarmOn->isChecked();
        // QPointer becomes null if Close destroys the window, so the checks below never read a
        // deleted checkbox: `open &&` stops them first.
        const QPointer<clockFrm> open(window);
        control(window, button)->setFocus(Qt::TabFocusReason);
        // The key goes to whichever widget actually holds focus, so the test fails if setFocus
        // landed elsewhere.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        QCOMPARE(open && alarmOn->isChecked() != alarmWasOn, then == u"alarm switched");
        QCOMPARE(bool(t.program->editorWindow()), then == u"editor shown");
        QCOMPARE(bool(t.program->aboutWindow()), then == u"About shown");
        // Only OK leaves the clock in front.
        QCOMPARE(open && window->isVisible(), then == u"alarm switched");
    }

    // Beep is switched on only for an alarm that can ring: one whose time
    // or date cannot be read leaves it off and says which.
    void beepOnShouldBeRefusedForAnAlarmThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no such time") << "beepTime"
                                      << "25:99" << true;
        QTest::newRow("no such day") << "beepDate"
                                     << "2/31/2027" << true;
        QTest::newRow("words") << "beepTime"
                               << "teatime" << true;
        QTest::newRow("a time that reads") << "beepTime"
                                           << "7:30:00 AM" << false;
    }
    void beepOnShouldBeRefusedForAnAlarmThatCannotBeRead()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        TestProgram t;
        // With queued commands run at start, the window opens with Beep unticked, as the next
        // check confirms. The click below then tries to switch it on.
        t.program->runQueuedAtStart = true;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        auto *beep = control<QCheckBox>(window, "beepBx");
        QVERIFY(!beep->isChecked());
        control<QLineEdit>(window, qPrintable(field))->setText(typed);

        QTest::mouseClick(beep, Qt::LeftButton);

        QCOMPARE(beep->isChecked(), !refused);
        QCOMPARE(t.dialogs->messages.size(), std::size_t(refused ? 1 : 0));
        // A refusal shows one message, and it must quote the unreadable text. The message is
        // printed if it does not.
        if (refused)
            QVERIFY2(t.dialogs->messages[0].text.contains(typed),
                     qPrintable(t.dialogs->messages[0].text));
    }

    void arrowOnUnreadableTextShouldBeepAndLeaveIt()
    {
        TestProgram t;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        auto *timeField = control<QLineEdit>(window, "beepTime");
        timeField->setText(QStringLiteral("teatime"));
        QTest::mouseClick(control(window, "arrowRight2"), Qt::LeftButton);
        QCOMPARE(timeField->text(), QStringLiteral("teatime"));
        // The arrow leaves "teatime" as it is, and the one beep comes from the failed step, not
        // from an alarm ringing.
        QCOMPARE(t.beeper->beeps, 1);
    }

    void hiddenClockShouldGoOnTicking()
    {
        TestProgram t(QDateTime(QDate(2002, 1, 2), QTime(14, 59, 30)));
        // Real ticks, a few milliseconds apart.
        t.time->nextSecondMs = 5;
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        window->hide();
        // Past the alarm set at load, a minute ahead.
        t.time->advance(61);
        // QTRY_COMPARE lets the event loop run, so the window's own timer, not a direct
        // Timer1_Timer call, has to update the hidden label.
        QTRY_COMPARE(control<QLabel>(window, "clockTime")->text(),
                     TimeText::clockText(t.time->now().time()));
        QTRY_VERIFY(t.beeper->beeps > 0);
        QVERIFY(!window->isVisible());
    }

    void ringingShouldAskForAttentionAndNotifyOnce_data()
    {
        QTest::addColumn<QDateTime>("ringsAt");
        QTest::addColumn<bool>("pastDay");
        // The first row rings on its own day at the alarm time. The second rings the next morning,
        // after the alarm's day has passed.
        QTest::newRow("its time today") << QDateTime(QDate(2002, 1, 2), QTime(15, 0, 30)) << false;
        QTest::newRow("its day has passed") << QDateTime(QDate(2002, 1, 3), QTime(9, 0)) << true;
    }
    void ringingShouldAskForAttentionAndNotifyOnce()
    {
        QFETCH(QDateTime, ringsAt);
        QFETCH(bool, pastDay);
        TestProgram t(QDateTime(QDate(2002, 1, 2), QTime(14, 59, 30)));
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        const QString alarmTime = control<QLineEdit>(window, "beepTime")->text();
        const QString alarmDate = control<QLineEdit>(window, "beepDate")->text();

        // One second before the alarm, no attention is asked and nothing is notified.
        t.time->set(QDateTime(QDate(2002, 1, 2), QTime(15, 0, 29)));
        window->Timer1_Timer();
        QVERIFY(t.attention->alerted.empty());
        QVERIFY(t.attention->notifications.empty());

        // Every second it rings the window asks again; one notification says what rings.
        t.time->set(ringsAt);
        // Three ringing ticks, one second apart, give three alert requests but only one
        // notification.
        for (int i = 0; i < 3; ++i) {
            window->Timer1_Timer();
            t.time->advance(1);
        }
        QCOMPARE(t.attention->alerted, (std::vector<QWidget *>(3, window)));
        QCOMPARE(t.attention->notifications.size(), std::size_t(1));
        QCOMPARE(t.attention->notifications[0].summary, QStringLiteral("Alarm"));
        // The body is the alarm time alone when it rings on its own day. Once that day has passed,
        // it is the date, a space, then the time.
        QCOMPARE(t.attention->notifications[0].body,
                 pastDay ? alarmDate + QLatin1Char(' ') + alarmTime : alarmTime);
        QVERIFY(t.attention->shown);

        // OK acknowledges: the notification goes at once and nothing more is asked.
        QTest::mouseClick(control(window, "OKButton"), Qt::LeftButton);
        QVERIFY(!t.attention->shown);
        QCOMPARE(t.attention->withdrawn, 1);
        window->Timer1_Timer();
        // After OK the tick asks no further attention, so the alert count stays at three.
        QCOMPARE(t.attention->alerted.size(), std::size_t(3));

        // Armed again while its time has come: a new ringing, a new notification.
        QTest::mouseClick(control(window, "OKButton"), Qt::LeftButton);
        window->Timer1_Timer();
        QCOMPARE(t.attention->notifications.size(), std::size_t(2));
        // Re-arming with OK starts a new ringing: a second notification and a fourth alert, on the
        // same tick.
        QCOMPARE(t.attention->alerted.size(), std::size_t(4));
    }

    void alarmThatStopsRingingShouldTakeItsNotificationDown_data()
    {
        QTest::addColumn<QString>("how");
        // The three rows stop ringing by moving the alarm to tomorrow, by unticking Beep, and by
        // closing the clock.
        QTest::newRow("alarm moved a day on") << QStringLiteral("arrowRight1");
        QTest::newRow("Beep On/Off unticked") << QStringLiteral("beepBx");
        QTest::newRow("clock closed") << QStringLiteral("exitBtn");
    }
    void alarmThatStopsRingingShouldTakeItsNotificationDown()
    {
        QFETCH(QString, how);
        TestProgram t(QDateTime(QDate(2002, 1, 2), QTime(14, 59, 30)));
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        t.time->advance(60);
        window->Timer1_Timer();
        QVERIFY(t.attention->shown);
        QTest::mouseClick(control(window, qPrintable(how)), Qt::LeftButton);
        // Close removes the window through the event loop, so QTRY waits for it. The other two
        // rows need one tick for the alarm to be read again.
        if (how == u"exitBtn")
            QTRY_VERIFY(!t.program->clockWindow());
        else
            window->Timer1_Timer();
        QVERIFY(!t.attention->shown);
        QCOMPARE(t.attention->withdrawn, 1);
        // The single withdrawal and unchanged notification count show that stopping never posts a
        // second notification.
        QCOMPARE(t.attention->notifications.size(), std::size_t(1));
    }

    void notificationAnswerShouldSnoozeStopOrShowTheClock_data()
    {
        // The alarm is set a minute after the start and answered two seconds
        // into its ringing, while About hides the clock.
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<Attention::Answer>("answer");
        QTest::addColumn<QString>("alarmTime");
        QTest::addColumn<QDate>("alarmDate");
        QTest::addColumn<bool>("beepOn");
        QTest::addColumn<bool>("ringing");
        const QDate day(2002, 1, 2);
        // Starting at 14:59:30, the alarm is 15:00:30. Ringing ticks come at :30, :31 and :32, and
        // the answer comes at 15:00:32, so Snooze gives 15:05:32 on the same day.
        QTest::newRow("Snooze 5 minutes")
            << QDateTime(day, QTime(14, 59, 30)) << Attention::Answer::Snooze
            << QStringLiteral("15:05:32") << day << true << false;
        // Starting at 23:57:00, the alarm is 23:58:00 and the answer comes at 23:58:02. Five
        // minutes later is 00:03:02, on the next day.
        QTest::newRow("Snooze 5 minutes into the next day")
            << QDateTime(day, QTime(23, 57, 0)) << Attention::Answer::Snooze
            << QStringLiteral("00:03:02") << day.addDays(1) << true << false;
        // Stop leaves the alarm time as it was but unticks Beep, so the alarm stops ringing.
        QTest::newRow("Stop") << QDateTime(day, QTime(14, 59, 30)) << Attention::Answer::Stop
                              << QStringLiteral("15:00:30") << day << false << false;
        // A click on the notification leaves the alarm on and ringing, and brings the hidden clock
        // back into view.
        QTest::newRow("a click on the notification")
            << QDateTime(day, QTime(14, 59, 30)) << Attention::Answer::Show
            << QStringLiteral("15:00:30") << day << true << true;
    }
    void notificationAnswerShouldSnoozeStopOrShowTheClock()
    {
        QFETCH(QDateTime, start);
        QFETCH(Attention::Answer, answer);
        QFETCH(QString, alarmTime);
        QFETCH(QDate, alarmDate);
        QFETCH(bool, beepOn);
        QFETCH(bool, ringing);
        TestProgram t(start);
        t.program->showClock();
        clockFrm *window = t.program->clockWindow();
        // About hides the clock, so the answer is given while the window is not visible.
        QTest::mouseClick(control(window, "aboutBtn"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        t.time->advance(60);
        for (int second = 0; second < 3; ++second) {
            window->Timer1_Timer();
            t.time->advance(1);
        }
        const int beepsBefore = t.beeper->beeps;
        // The loop ends a second past its last tick. Stepping back makes the answer land on the
        // third ringing second.
        t.time->advance(-1);
        QVERIFY(t.attention->answer(answer));

        QCOMPARE(control<QLineEdit>(window, "beepTime")->text(), alarmTime);
        QCOMPARE(control<QLineEdit>(window, "beepDate")->text(),
                 TimeText::systemDateText(alarmDate));
        QCOMPARE(control<QCheckBox>(window, "beepBx")->isChecked(), beepOn);
        QCOMPARE(t.attention->shown, ringing);
        QCOMPARE(window->isVisible(), answer == Attention::Answer::Show);
        // The next second rings only where the answer let it go on.
        t.time->advance(1);
        window->Timer1_Timer();
        // Only Show lets the next second beep again, and no answer posts a second notification.
        QCOMPARE(t.beeper->beeps, beepsBefore + (ringing ? 1 : 0));
        QCOMPARE(t.attention->notifications.size(), std::size_t(1));

        // A snoozed alarm rings again at its new time, with a new notification.
        t.time->set(QDateTime(alarmDate, *TimeText::readTime(alarmTime)));
        window->Timer1_Timer();
        QCOMPARE(t.attention->shown, beepOn);
        QCOMPARE(t.attention->notifications.size(), std::size_t(beepOn && !ringing ? 2 : 1));
    }

    void closeShouldEndTheProgram()
    {
        TestProgram t;
        t.program->showClock();
        QTest::mouseClick(control(t.program->clockWindow(), "exitBtn"), Qt::LeftButton);
        QTRY_VERIFY(!t.program->clockWindow());
        // Closing the clock must end in exactly one last-window-closed call, which counts as the
        // program ending.
        QCOMPARE(t.lastWindowClosedCalls, 1);
    }
};

// QTEST_MAIN builds the application object widgets need and runs each private slot as a test. Each
// `_data` slot feeds the rows for its test.
QTEST_MAIN(ClockFrmTest)
#include "tst_clockfrm.moc"
