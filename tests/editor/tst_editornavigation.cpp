/*
 * Tests how the editor moves between schedule rows. Next and Previous go one step past each end,
 * showing empty fields, and wrap on the following click with a beep and a status message. The
 * navigator's four buttons stop at the ends instead. Other cases cover the keys the editor
 * answers, the Tab order through the navigator, and list clicks, which the program hands on as
 * editorShowRow with a row's ID as text. Rows are added, deleted or locked through the second
 * connection, other, while the editor is open, to check that the shown row and any pending typing
 * stay with the row the fields show.
 */
#include "EditorHelpers.h"
#include "shared/TimeText.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// Moving through the schedule: Next, Previous, the navigator and a click in the list.
class EditorNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void nextAndPreviousWrapAfterPassingTheEnd_data();
    void nextAndPreviousWrapAfterPassingTheEnd();
    void navigatorButtonsStopAtTheEnds_data();
    void navigatorButtonsStopAtTheEnds();
    void failedReadAfterAMoveKeepsTheShownRow_data();
    void failedReadAfterAMoveKeepsTheShownRow();
    void rowDeletedElsewhereIsPassed_data();
    void rowDeletedElsewhereIsPassed();
    void keysWorkTheEditor_data();
    void keysWorkTheEditor();
    void tabReachesTheNavigatorsButtons();
    void listClickReachesARowAddedAfterOpening();
    void listClickAfterOpeningOnAnEmptyScheduleReachesTheRow();
    void listClickOnAnIdNoRowHasShowsNone();
    void listClickOnALockedScheduleKeepsTheShownRow();
};

void EditorNavigationTest::init()
{
    // Every test starts from en_US, so the date and time texts below are written and read in that
    // form.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void EditorNavigationTest::nextAndPreviousWrapAfterPassingTheEnd_data()
{
    QTest::addColumn<QLatin1String>("button");
    QTest::addColumn<QStringList>("shownAfterEachClick");
    QTest::addColumn<QString>("wrapMessage");
    // Worked case for next, from A with rows A, B and C: B, then C, then empty past the end, then
    // A with the one beep and the wrap message. Previous from A first shows the empty state and
    // then wraps to C.
    QTest::newRow("next") << "nextBtn"_L1 << QStringList{"B", "C", "", "A"}
                          << "end of records encountered.. moving to beginning of file";
    QTest::newRow("previous") << "prevBtn"_L1 << QStringList{"", "C"}
                              << "beginning of records encountered.. moving to end of file";
}

void EditorNavigationTest::nextAndPreviousWrapAfterPassingTheEnd()
{
    QFETCH(QLatin1String, button);
    QFETCH(QStringList, shownAfterEachClick);
    QFETCH(QString, wrapMessage);
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B", "C"})
        other.addCommand(commandRow(QLatin1String(name)));
    commandFrm2 *editor = openEditor(t, other);
    auto *name = control<QLineEdit>(editor, "cmdName");
    auto *status = control<QLabel>(editor, "statusLbl");
    QCOMPARE(name->text(), QStringLiteral("A"));

    // Only the last click in each list wraps, and only that click may beep or set the wrap
    // message.
    const qsizetype wrapClick = shownAfterEachClick.size() - 1;
    for (qsizetype i = 0; i < shownAfterEachClick.size(); ++i) {
        click(editor, button);
        QCOMPARE(name->text(), shownAfterEachClick.at(i));
        QCOMPARE(t.beeper->beeps, i == wrapClick ? 1 : 0);
        QCOMPARE(status->text() == wrapMessage, i == wrapClick);
    }
    // Moving alone stores nothing, so the rows are unchanged.
    QCOMPARE(storedNames(other), (QStringList{"A", "B", "C"}));
}

void EditorNavigationTest::keysWorkTheEditor_data()
{
    QTest::addColumn<QLatin1String>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("then");
    // Return and Enter act as a click on the focused button. Escape closes the editor from any
    // control. Up and Down step the focused date or time.
    QTest::newRow("Return on Next") << "nextBtn"_L1 << int(Qt::Key_Return) << u"next row"_s;
    QTest::newRow("Enter on Previous, round to the end")
        << "prevBtn"_L1 << int(Qt::Key_Enter) << u"past the first row"_s;
    QTest::newRow("Return on the navigator's next")
        << "Data2Next"_L1 << int(Qt::Key_Return) << u"next row"_s;
    QTest::newRow("Enter on the navigator's last")
        << "Data2Last"_L1 << int(Qt::Key_Enter) << u"last row"_s;
    QTest::newRow("Return on Save") << "saveBtn"_L1 << int(Qt::Key_Return) << u"stored"_s;
    QTest::newRow("Enter on List") << "listBtn"_L1 << int(Qt::Key_Enter) << u"list shown"_s;
    QTest::newRow("Return on Exit") << "OKButton"_L1 << int(Qt::Key_Return) << u"closed"_s;
    QTest::newRow("Esc in the name") << "cmdName"_L1 << int(Qt::Key_Escape) << u"closed"_s;
    QTest::newRow("Esc on Next") << "nextBtn"_L1 << int(Qt::Key_Escape) << u"closed"_s;
    QTest::newRow("Up in the time") << "beepTime"_L1 << int(Qt::Key_Up) << u"a minute later"_s;
    QTest::newRow("Down in the time")
        << "beepTime"_L1 << int(Qt::Key_Down) << u"a minute earlier"_s;
    QTest::newRow("Up in the date") << "beepDate"_L1 << int(Qt::Key_Up) << u"a day later"_s;
    QTest::newRow("Down in the date") << "beepDate"_L1 << int(Qt::Key_Down) << u"a day earlier"_s;
    QTest::newRow("Enter in the name") << "cmdName"_L1 << int(Qt::Key_Return) << u"nothing"_s;
}

void EditorNavigationTest::keysWorkTheEditor()
{
    QFETCH(QLatin1String, focused);
    QFETCH(int, key);
    QFETCH(QString, then);
    TestProgram t;
    OtherProgram other;
    // Worked steps from 2002-03-01 18:23: Up in the time gives 18:24, and Down in the date gives
    // 2002-02-28.
    const QDateTime when(QDate(2002, 3, 1), QTime(18, 23));
    for (const char *name : {"A", "B", "C"})
        other.addCommand(commandRow(QLatin1String(name), when.date(), when.time()));
    commandFrm2 *editor = openEditor(t, other);
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    const QPointer<commandFrm2> open(editor);
    auto *name = control<QLineEdit>(editor, "cmdName");
    auto *date = control<QLineEdit>(editor, "beepDate");
    auto *time = control<QLineEdit>(editor, "beepTime");
    // A change to store: Save and a move store it.
    QTest::keyClicks(name, QStringLiteral("2"));

    // Focus is set with the Tab reason, and the key goes to whatever widget then holds focus.
    control(editor, focused)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    const auto shown = [&] {
        // A text that does not parse becomes a null date or time, so a bad field fails the
        // compare.
        return QDateTime(TimeText::readDate(date->text()).value_or(QDate()),
                         TimeText::readTime(time->text()).value_or(QTime()));
    };
    if (then == u"next row") {
        QCOMPARE(name->text(), u"B"_s);
    } else if (then == u"last row") {
        QCOMPARE(name->text(), u"C"_s);
    } else if (then == u"past the first row") {
        QCOMPARE(name->text(), QString());
    } else if (then == u"stored") {
        QCOMPARE(storedNames(other), (QStringList{"A2", "B", "C"}));
    } else if (then == u"list shown") {
        QVERIFY(t.program->listWindow());
    } else if (then == u"closed") {
        // The editor may be deleted on close, and the QPointer check avoids touching it in that
        // case.
        QVERIFY(!open || !editor->isVisible());
        QVERIFY(t.program->clockWindow()->isVisible());
        // Leaving stores the change, as Exit does.
        QCOMPARE(storedNames(other), (QStringList{"A2", "B", "C"}));
    } else {
        // The stepping keys and Enter in the name change only the date or time. They keep the
        // typed name and open no list.
        const QHash<QString, QDateTime> steps{{u"a minute later"_s, when.addSecs(60)},
                                              {u"a minute earlier"_s, when.addSecs(-60)},
                                              {u"a day later"_s, when.addDays(1)},
                                              {u"a day earlier"_s, when.addDays(-1)},
                                              {u"nothing"_s, when}};
        QCOMPARE(shown(), steps.value(then));
        QCOMPARE(name->text(), u"A2"_s);
        QVERIFY(!t.program->listWindow());
    }
}

void EditorNavigationTest::tabReachesTheNavigatorsButtons()
{
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    commandFrm2 *editor = openEditor(t, other);
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    control(editor, "cmdDesc")->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // Five Tabs, starting from Description.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    // From Description on, in the window's order: the navigator, then Comments.
    QCOMPARE(reached,
             (QStringList{"Data2First", "Data2Previous", "Data2Next", "Data2Last", "Comments"}));
}

void EditorNavigationTest::navigatorButtonsStopAtTheEnds_data()
{
    QTest::addColumn<QList<QLatin1String>>("buttons");
    QTest::addColumn<QStringList>("shown");
    // Next on the last row stays on C, Previous on the first row stays on A, and First goes
    // straight from C to A.
    QTest::newRow("next stays on the last row")
        << QList{"Data2Next"_L1, "Data2Next"_L1, "Data2Next"_L1} << QStringList{"B", "C", "C"};
    QTest::newRow("previous stays on the first row")
        << QList{"Data2Last"_L1, "Data2Previous"_L1, "Data2Previous"_L1, "Data2Previous"_L1}
        << QStringList{"C", "B", "A", "A"};
    QTest::newRow("first") << QList{"Data2Last"_L1, "Data2First"_L1} << QStringList{"C", "A"};
}

void EditorNavigationTest::navigatorButtonsStopAtTheEnds()
{
    QFETCH(QList<QLatin1String>, buttons);
    QFETCH(QStringList, shown);
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B", "C"})
        other.addCommand(commandRow(QLatin1String(name)));
    commandFrm2 *editor = openEditor(t, other);
    QWidget *navigator = control<QWidget>(editor, "Data2");

    for (qsizetype i = 0; i < buttons.size(); ++i) {
        click(navigator, buttons.at(i));
        QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), shown.at(i));
    }
    // A control found by its name is the one meant: no name is used twice.
    QStringList names;
    // Unnamed children and the toolkit's internal qt_ children are left out of the check.
    for (const QWidget *child : editor->findChildren<QWidget *>()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_"_L1))
            names.push_back(child->objectName());
    }
    const QStringList all = names;
    names.removeDuplicates();
    // removeDuplicates shortens the list only when some name appears twice.
    QCOMPARE(all.size(), names.size());
}

void EditorNavigationTest::failedReadAfterAMoveKeepsTheShownRow_data()
{
    QTest::addColumn<QList<QLatin1String>>("before");
    QTest::addColumn<QLatin1String>("button");
    // Next is tried from A and Previous from B, so each move has a row to go to.
    QTest::newRow("Next") << QList<QLatin1String>{} << "nextBtn"_L1;
    QTest::newRow("Previous") << QList{"nextBtn"_L1} << "prevBtn"_L1;
}

void EditorNavigationTest::failedReadAfterAMoveKeepsTheShownRow()
{
    QFETCH(QList<QLatin1String>, before);
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B"})
        other.addCommand(commandRow(QLatin1String(name)));
    commandFrm2 *editor = openEditor(t, other);
    for (QLatin1String b : before)
        click(editor, b);
    auto *name = control<QLineEdit>(editor, "cmdName");
    auto *status = control<QLabel>(editor, "statusLbl");
    const QString shown = name->text();

    // An exclusive transaction on the second connection makes the editor's read fail during the
    // click.
    QVERIFY2(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(other.error));
    click(editor, button);
    // The lock is released before the checks, so the save below can write.
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(name->text(), shown);
    QVERIFY(!status->text().isEmpty());
    // The status shows a message, but not the raw database error text.
    QVERIFY2(!status->text().contains(QStringLiteral("database is locked")),
             qPrintable(status->text()));

    QTest::keyClicks(name, QStringLiteral("2"));
    click(editor, "saveBtn");
    QStringList expected{"A", "B"};
    // Worked case: if A was shown, the expected names are A2 and B.
    expected.replace(expected.indexOf(shown), shown + QStringLiteral("2"));
    QCOMPARE(storedNames(other), expected);
    // A successful save clears the failure message.
    QVERIFY(status->text().isEmpty());
}

void EditorNavigationTest::rowDeletedElsewhereIsPassed_data()
{
    QTest::addColumn<bool>("listClick");
    QTest::newRow("Next") << false;
    QTest::newRow("list click") << true;
}

void EditorNavigationTest::rowDeletedElsewhereIsPassed()
{
    QFETCH(bool, listClick);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    const qint64 gone = other.addCommand(commandRow(QStringLiteral("B")));
    const qint64 last = other.addCommand(commandRow(QStringLiteral("C")));
    commandFrm2 *editor = openEditor(t, other);
    // B is deleted through the second connection after the editor has opened.
    QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID = ?"), {gone}));

    if (listClick) {
        // editorShowRow takes the ID as text, as a list click passes it.
        t.program->editorShowRow(QString::number(last));
    } else {
        click(editor, "nextBtn");
        // The first Next leaves a status message, and the second one shows C.
        QVERIFY(!control<QLabel>(editor, "statusLbl")->text().isEmpty());
        click(editor, "nextBtn");
    }
    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), QString::number(last));
    // Passing the deleted row does not bring it back.
    QCOMPARE(storedNames(other), (QStringList{"A", "C"}));
}

void EditorNavigationTest::listClickReachesARowAddedAfterOpening()
{
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    commandFrm2 *editor = openEditor(t, other);
    // The row is added after the editor opened, so it must be found in the file itself.
    const qint64 added = other.addCommand(commandRow(QStringLiteral("added")));

    t.program->editorShowRow(QString::number(added));

    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), QString::number(added));
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("added"));
}

void EditorNavigationTest::listClickAfterOpeningOnAnEmptyScheduleReachesTheRow()
{
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    // An empty schedule leaves the fields disabled until a row is shown.
    QVERIFY(!control<QLineEdit>(editor, "cmdName")->isEnabled());
    const qint64 added = other.addCommand(commandRow(QStringLiteral("added")));

    t.program->editorShowRow(QString::number(added));

    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), QString::number(added));
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("added"));
    // Showing the row enables the fields again.
    QVERIFY(control<QLineEdit>(editor, "cmdName")->isEnabled());
}

void EditorNavigationTest::listClickOnAnIdNoRowHasShowsNone()
{
    TestProgram t;
    OtherProgram other;
    const qint64 first = other.addCommand(commandRow(QStringLiteral("A")));
    other.addCommand(commandRow(QStringLiteral("B")));
    commandFrm2 *editor = openEditor(t, other);
    auto *name = control<QLineEdit>(editor, "cmdName");

    // As past the last row: Next goes round to the first.
    t.program->editorShowRow(QString::number(first + 100));
    // An ID that no row has shows empty, disabled fields.
    QCOMPARE(name->text(), QString());
    QVERIFY(!name->isEnabled());
    click(editor, "nextBtn");
    QCOMPARE(name->text(), QStringLiteral("A"));
    // The wrap beeps once, as Next past the end does.
    QCOMPARE(t.beeper->beeps, 1);
}

void EditorNavigationTest::listClickOnALockedScheduleKeepsTheShownRow()
{
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B"})
        other.addCommand(commandRow(QLatin1String(name)));
    commandFrm2 *editor = openEditor(t, other);
    // A row added since the opening is looked for in the file itself.
    const qint64 added = other.addCommand(commandRow(QStringLiteral("C")));
    click(editor, "nextBtn");
    auto *name = control<QLineEdit>(editor, "cmdName");
    QCOMPARE(name->text(), QStringLiteral("B"));

    // The exclusive lock makes the lookup of C fail.
    QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    t.program->editorShowRow(QString::number(added));
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    // The failure is reported in the status line.
    QVERIFY(!control<QLabel>(editor, "statusLbl")->text().isEmpty());

    // The typing goes into the row the fields show, not one looked at on the way.
    QCOMPARE(name->text(), QStringLiteral("B"));
    QTest::keyClicks(name, QStringLiteral(" renamed"));
    click(editor, "saveBtn");
    // C, added while the editor was open, stays as it was stored.
    QCOMPARE(storedNames(other), (QStringList{"A", "B renamed", "C"}));
}

QTEST_MAIN(EditorNavigationTest)
#include "tst_editornavigation.moc"
