/*
 * Tests what the command editor writes into the table OtherProgram holds, and what it refuses to
 * write. Each test builds a fresh TestProgram and OtherProgram, adds rows with commandRow and
 * addCommand, opens the editor with openEditor, types into its fields and clicks its buttons by
 * object name. It then compares other.table() or storedNames with what should be there. Changes
 * made through other.exec between typing and clicking stand for another program working on the
 * same table. Failures are expected on statusLbl, not in message boxes; the one question about
 * leaving without saving is recorded by t.dialogs and answered from askAnswers.
 */
#include "EditorHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What Add, Save, Delete, a move and Exit store, beside the changes other programs make.
class EditorStoringTest : public QObject
{
    Q_OBJECT

private slots:
    // Before each test function and data row, puts back US English, so a row that sets another
    // locale does not reach the next.
    void init();
    void addTypeAndSaveStoresTheRowAndShowsItsId_data();
    void addTypeAndSaveStoresTheRowAndShowsItsId();
    void deleteRemovesTheShownRowWithoutAsking_data();
    void deleteRemovesTheShownRowWithoutAsking();
    void typedChangeIsStoredOnSaveMoveAndClose_data();
    void typedChangeIsStoredOnSaveMoveAndClose();
    void failuresLeaveTableAndFieldAsTheyWere_data();
    void failuresLeaveTableAndFieldAsTheyWere();
    void storeWritesOnlyWhatTheUserChanged_data();
    void storeWritesOnlyWhatTheUserChanged();
    void changeOverAChangeElsewhereWaitsForASecondSave();
    void rowDeletedElsewhereDropsTheTypingAndLetsTheUserMoveOn_data();
    void rowDeletedElsewhereDropsTheTypingAndLetsTheUserMoveOn();
    void closeWithAFieldThatCannotBeStoredStaysOpen();
    void newRowNobodyTypedInIsNotStored_data();
    void newRowNobodyTypedInIsNotStored();
    void changeThatCannotBeStoredLetsTheUserLeaveWhenAsked_data();
    void changeThatCannotBeStoredLetsTheUserLeaveWhenAsked();
    void laterSuccessClearsAnOldFailure_data();
    void laterSuccessClearsAnOldFailure();
    void longRepeatRuleShowsFromItsStart();
    void newRowUntickedIsStoredNotToRun();
    void repeatIsStoredAsItsRule_data();
    void repeatIsStoredAsItsRule();
    void tableWithoutRepeatKeepsTheListOff();
};

void EditorStoringTest::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void EditorStoringTest::addTypeAndSaveStoresTheRowAndShowsItsId_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    // 02/01/2002 is the 2nd of January here, not the 1st of February.
    QTest::newRow("en_GB") << "en_GB";
    // German writes dates day first with dots.
    QTest::newRow("de_DE") << "de_DE";
}

void EditorStoringTest::addTypeAndSaveStoresTheRowAndShowsItsId()
{
    QFETCH(QString, locale);
    // Set before the editor opens, so the editor reads and writes dates in this locale.
    QLocale::setDefault(QLocale(locale));
    TestProgram t;
    OtherProgram other;
    // One row already there, so Add must append a second and not take its place.
    other.addCommand(commandRow(QStringLiteral("earlier")));
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(editor);

    // Add empties the fields for a new row; the typing below fills it.
    click(editor, "newBtn");
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral("backup"));
    QTest::keyClicks(control<QLineEdit>(editor, "cmdText"), QStringLiteral("/usr/bin/backup"));
    auto *desc = control<QPlainTextEdit>(editor, "cmdDesc");
    QTest::keyClicks(desc, QStringLiteral("nightly"));
    // A line break typed into the description.
    QTest::keyClick(desc, Qt::Key_Return);
    QTest::keyClicks(desc, QStringLiteral("copy"));
    click(editor, "saveBtn");

    // Read from the table, not from the editor.
    const QList<QVariantMap> rows = other.table();
    QCOMPARE(rows.size(), 2);
    const QVariantMap &added = rows.last();
    // A new row is ticked to run unless the user unticks it.
    QCOMPARE(added.value("RunYN").toInt(), 1);
    QCOMPARE(added.value("cmdName").toString(), QStringLiteral("backup"));
    QCOMPARE(added.value("cmdText").toString(), QStringLiteral("/usr/bin/backup"));
    // The typed line break is stored as CR LF.
    QCOMPARE(added.value("cmdDesc").toString(), QStringLiteral("nightly\r\ncopy"));
    // The new row's date and time come from the program's clock, as an ISO date and in the isoTime
    // format.
    QCOMPARE(added.value("cmdDate").toString(), t.time->today().toString(Qt::ISODate));
    QCOMPARE(added.value("cmdTime").toString(), t.time->timeOfDay().toString(isoTime));
    // Comments nobody typed in stays null, not an empty string.
    QVERIFY(added.value("Comments").isNull());
    // The editor shows the ID the table gave the row.
    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), added.value("ID").toString());
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("backup"));
}

void EditorStoringTest::newRowUntickedIsStoredNotToRun()
{
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    click(editor, "newBtn");
    auto *run = control<QCheckBox>(editor, "runYN");
    // Add starts the row ticked.
    QVERIFY(run->isChecked());
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral("not yet"));
    QTest::keyClicks(control<QLineEdit>(editor, "cmdText"), QStringLiteral("/usr/bin/backup"));
    // Set directly rather than clicked; besides the typing it is the only change.
    run->setChecked(false);
    click(editor, "saveBtn");

    const QList<QVariantMap> rows = other.table();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("RunYN").toInt(), 0);
    // The box keeps the stored state after Save.
    QVERIFY(!run->isChecked());
}

void EditorStoringTest::deleteRemovesTheShownRowWithoutAsking_data()
{
    // nextsBefore is how many Next clicks reach the row to delete; shownAfter is the name shown
    // after deleting it.
    QTest::addColumn<int>("nextsBefore");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("first row") << 0 << "B";
    QTest::newRow("middle row") << 1 << "C";
    // Deleting the last row leaves the editor past the end, with an empty name.
    QTest::newRow("last row: past the end") << 2 << "";
}

void EditorStoringTest::deleteRemovesTheShownRowWithoutAsking()
{
    QFETCH(int, nextsBefore);
    QFETCH(QString, shownAfter);
    TestProgram t;
    OtherProgram other;
    QStringList names{"A", "B", "C"};
    for (const QString &n : names)
        other.addCommand(commandRow(n));
    commandFrm2 *editor = openEditor(t, other);
    for (int i = 0; i < nextsBefore; ++i)
        click(editor, "nextBtn");

    click(editor, "delBtn");

    // The expected names are the three without the deleted one; for example index 1 leaves A and
    // C.
    names.removeAt(nextsBefore);
    QCOMPARE(storedNames(other), names);
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), shownAfter);
    // No message box comes with the deletion.
    QVERIFY(t.dialogs->messages.empty());
}

void EditorStoringTest::typedChangeIsStoredOnSaveMoveAndClose_data()
{
    QTest::addColumn<QLatin1String>("how");
    QTest::newRow("Save") << "saveBtn"_L1;
    QTest::newRow("Next") << "nextBtn"_L1;
    QTest::newRow("Exit") << "OKButton"_L1;
    // An empty name stands for the window's close box.
    QTest::newRow("close box") << ""_L1;
}

void EditorStoringTest::typedChangeIsStoredOnSaveMoveAndClose()
{
    QFETCH(QLatin1String, how);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    other.addCommand(commandRow(QStringLiteral("B")));
    commandFrm2 *editor = openEditor(t, other);
    // Hidden so that seeing it again shows the editor's closing brought it back.
    t.program->clockWindow()->hide();

    // keyClicks appends to the shown name, giving "A renamed".
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral(" renamed"));
    if (how.isEmpty())
        editor->close();
    else
        click(editor, how);

    // Every way stores the typing into row A and leaves B as it was.
    QCOMPARE(storedNames(other), (QStringList{"A renamed", "B"}));
    // Only Exit and the close box close the editor; Save and Next keep it open.
    const bool closed = how.isEmpty() || how == "OKButton"_L1;
    QCOMPARE(t.program->clockWindow()->isVisible(), closed);
    // Polled, as the editor may go away only after events are processed.
    QTRY_COMPARE(t.program->editorWindow() == nullptr, closed);
}

void EditorStoringTest::failuresLeaveTableAndFieldAsTheyWere_data()
{
    // withRow false leaves the table empty; an empty field means nothing is retyped before the
    // button is clicked.
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QLatin1String>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QLatin1String>("button");
    QTest::newRow("Save, empty table") << false << ""_L1
                                       << ""
                                       << "saveBtn"_L1;
    QTest::newRow("Delete, empty table") << false << ""_L1
                                         << ""
                                         << "delBtn"_L1;
    QTest::newRow("Next, empty table") << false << ""_L1
                                       << ""
                                       << "nextBtn"_L1;
    QTest::newRow("Previous, empty table") << false << ""_L1
                                           << ""
                                           << "prevBtn"_L1;
    // In the US order set by init there is no month 13.
    QTest::newRow("Save, unreadable date") << true << "beepDate"_L1
                                           << "13/45/2002"
                                           << "saveBtn"_L1;
    QTest::newRow("Save, unreadable time") << true << "beepTime"_L1
                                           << "25:99"
                                           << "saveBtn"_L1;
    QTest::newRow("Next, unreadable date") << true << "beepDate"_L1
                                           << "someday"
                                           << "nextBtn"_L1;
    QTest::newRow("Add, unreadable time") << true << "beepTime"_L1
                                          << "noon"
                                          << "newBtn"_L1;
    // The single-step arrows fail too when their field cannot be read.
    QTest::newRow("time arrow, unreadable time") << true << "beepTime"_L1
                                                 << "noon"
                                                 << "arrowRight2"_L1;
    QTest::newRow("date arrow, unreadable date") << true << "beepDate"_L1
                                                 << "someday"
                                                 << "arrowLeft1"_L1;
    // The continuous arrows must fail at their first step in the same way.
    QTest::newRow("continuous time arrow, unreadable time") << true << "beepTime"_L1
                                                            << "noon"
                                                            << "arrowLeft2b"_L1;
    QTest::newRow("continuous date arrow, unreadable date") << true << "beepDate"_L1
                                                            << "someday"
                                                            << "arrowRight1b"_L1;
}

void EditorStoringTest::failuresLeaveTableAndFieldAsTheyWere()
{
    QFETCH(bool, withRow);
    QFETCH(QLatin1String, field);
    QFETCH(QString, text);
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    if (withRow)
        other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30)));
    // Snapshot to compare with after the failure.
    const QList<QVariantMap> before = other.table();
    commandFrm2 *editor = openEditor(t, other);
    if (!field.isEmpty())
        retype(control<QLineEdit>(editor, field), text);

    click(editor, button);
    // A continuous arrow that fails its first step leaves nothing running to
    // change the field later.
    QVERIFY(!stepper(editor)->isActive());

    const QString status = control<QLabel>(editor, "statusLbl")->text();
    // Every failure must say something on the status line.
    QVERIFY(!status.isEmpty());
    // One full stop between sentences; only the navigator's notes that it
    // wrapped round keep their own form.
    if (!status.contains(u"records encountered.."))
        QVERIFY2(!status.contains(u".."), qPrintable(status));
    // Nothing was written to the table.
    QCOMPARE(other.table(), before);
    // The unreadable text stays as typed, so the user can correct it.
    if (!field.isEmpty())
        QCOMPARE(control<QLineEdit>(editor, field)->text(), text);
    // The editor still shows row A: no move happened.
    if (withRow)
        QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("A"));
}

void EditorStoringTest::storeWritesOnlyWhatTheUserChanged_data()
{
    // An empty typed value means the button is clicked with nothing typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QLatin1String>("button");
    QTest::newRow("Save with a description") << "nightly copy"
                                             << "saveBtn"_L1;
    QTest::newRow("Next with a description") << "nightly copy"
                                             << "nextBtn"_L1;
    QTest::newRow("Save with no typing") << ""
                                         << "saveBtn"_L1;
}

void EditorStoringTest::storeWritesOnlyWhatTheUserChanged()
{
    QFETCH(QString, typed);
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    // The row's key, used by the UPDATE below.
    const qint64 id =
        other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30)));
    other.addCommand(commandRow(QStringLiteral("B")));
    commandFrm2 *editor = openEditor(t, other);
    // The editor loaded the row ticked to run.
    QVERIFY(control<QCheckBox>(editor, "runYN")->isChecked());

    // The command runs while the editor shows it.
    QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET RunYN = 0, Comments = ? WHERE ID = ?"),
                       {QStringLiteral("Ran 3/4/2002 8:30 AM"), id}));
    // The expected row starts as the other program left it, with RunYN 0 and its comment.
    QVariantMap expected = other.table().first();
    QTest::keyClicks(control<QPlainTextEdit>(editor, "cmdDesc"), typed);
    // Only the description the user typed is added to what is expected.
    if (!typed.isEmpty())
        expected.insert(QStringLiteral("cmdDesc"), typed);
    click(editor, button);

    // The editor's stale tick and empty comments are not written back; with no typing the row
    // stays exactly as the other program left it.
    QCOMPARE(other.table().first(), expected);
}

void EditorStoringTest::changeOverAChangeElsewhereWaitsForASecondSave()
{
    TestProgram t;
    OtherProgram other;
    const qint64 id =
        other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30)));
    commandFrm2 *editor = openEditor(t, other);
    auto *comments = control<QPlainTextEdit>(editor, "Comments");
    auto *status = control<QLabel>(editor, "statusLbl");
    const QString note = QStringLiteral("Ran 3/4/2002 8:30 AM");
    // Sets the same Comments field the user then types in, so the two changes collide.
    QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET RunYN = 0, Comments = ? WHERE ID = ?"),
                       {note, id}));
    const QList<QVariantMap> ran = other.table();

    QTest::keyClicks(comments, QStringLiteral("check the output"));
    // The first Save finds the row changed under it.
    click(editor, "saveBtn");

    // Nothing stored; the row as it stands now, with the typing over it.
    QCOMPARE(other.table(), ran);
    QVERIFY(!status->text().isEmpty());
    // The tick now shows the table's RunYN 0, while the typed comments stay.
    QVERIFY(!control<QCheckBox>(editor, "runYN")->isChecked());
    QCOMPARE(comments->toPlainText(), QStringLiteral("check the output"));

    // The second Save goes ahead over the row as it now stands.
    click(editor, "saveBtn");
    QVariantMap expected = ran.first();
    // Expected: the row as the other program left it, with only Comments replaced by the typing.
    expected.insert(QStringLiteral("Comments"), comments->toPlainText());
    QCOMPARE(other.table().first(), expected);
    // The status clears once the store succeeds.
    QVERIFY(status->text().isEmpty());
}

void EditorStoringTest::rowDeletedElsewhereDropsTheTypingAndLetsTheUserMoveOn_data()
{
    QTest::addColumn<QLatin1String>("button");
    QTest::newRow("Save") << "saveBtn"_L1;
    QTest::newRow("Next") << "nextBtn"_L1;
    QTest::newRow("Exit") << "OKButton"_L1;
}

void EditorStoringTest::rowDeletedElsewhereDropsTheTypingAndLetsTheUserMoveOn()
{
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    // Row A's key, for the deletion below.
    const qint64 id = other.addCommand(commandRow(QStringLiteral("A")));
    other.addCommand(commandRow(QStringLiteral("B")));
    commandFrm2 *editor = openEditor(t, other);
    auto *status = control<QLabel>(editor, "statusLbl");
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral(" renamed"));
    // The row under the typing is removed by the other program.
    QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID = ?"), {id}));

    click(editor, button);
    // The first click reports and empties the fields instead of storing.
    QVERIFY(!status->text().isEmpty());
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QString());

    // The next action goes ahead as if nothing had been typed.
    click(editor, button);
    // Only B remains; the typing was dropped and not stored as a new row.
    QCOMPARE(storedNames(other), QStringList{"B"});
    if (button == "OKButton"_L1)
        QTRY_VERIFY(!t.program->editorWindow());
    else
        QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(),
                 button == "nextBtn"_L1 ? QStringLiteral("B") : QString());
}

void EditorStoringTest::closeWithAFieldThatCannotBeStoredStaysOpen()
{
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30)));
    const QList<QVariantMap> before = other.table();
    commandFrm2 *editor = openEditor(t, other);
    // Hidden, so that it staying hidden shows the editor did not close.
    t.program->clockWindow()->hide();
    auto *date = control<QLineEdit>(editor, "beepDate");
    auto *status = control<QLabel>(editor, "statusLbl");
    const QString goodDate = date->text();
    // January has no 32nd day.
    const QString badDate = QStringLiteral("1/32/2002");
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral(" renamed"));
    retype(date, badDate);

    // Exit must not close while a field cannot be stored.
    click(editor, "OKButton");
    QVERIFY(editor->isVisible());
    QVERIFY(!t.program->clockWindow()->isVisible());
    // The status names the text that could not be read.
    QVERIFY2(status->text().contains(badDate), qPrintable(status->text()));
    // "not saved" appears exactly once in the status.
    QCOMPARE(status->text().count(QStringLiteral("not saved")), 1);
    QVERIFY(t.dialogs->messages.empty());
    // The rename was not stored either: the whole row waits.
    QCOMPARE(other.table(), before);

    // Putting back the text the editor showed lets Exit store and close.
    retype(date, goodDate);
    click(editor, "OKButton");
    QTRY_VERIFY(!t.program->editorWindow());
    QCOMPARE(storedNames(other), QStringList{"A renamed"});
}

void EditorStoringTest::newRowNobodyTypedInIsNotStored_data()
{
    // An empty typed value means nothing is typed into the new row.
    QTest::addColumn<QLatin1String>("leaveBy");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Exit") << "OKButton"_L1
                          << "";
    QTest::newRow("Previous") << "prevBtn"_L1
                              << "";
    QTest::newRow("Add again") << "newBtn"_L1
                               << "";
    QTest::newRow("typed, then Exit") << "OKButton"_L1
                                      << "backup";
}

void EditorStoringTest::newRowNobodyTypedInIsNotStored()
{
    QFETCH(QLatin1String, leaveBy);
    QFETCH(QString, typed);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    commandFrm2 *editor = openEditor(t, other);

    click(editor, "newBtn");
    // The new row is filled in with a tick and a date.
    QVERIFY(control<QCheckBox>(editor, "runYN")->isChecked());
    QVERIFY(!control<QLineEdit>(editor, "beepDate")->text().isEmpty());
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), typed);
    // Leaves the new row by Exit, Previous or a second Add.
    click(editor, leaveBy);

    // Only a row with typing is stored, appended after A.
    const QStringList expected = typed.isEmpty() ? QStringList{QStringLiteral("A")}
                                                 : QStringList{QStringLiteral("A"), typed};
    QCOMPARE(storedNames(other), expected);
    if (!typed.isEmpty()) {
        // What the new row was filled in with is stored with the typing.
        const QVariantMap added = other.table().last();
        QCOMPARE(added.value("RunYN").toInt(), 1);
        // The filled-in date is the program's today, in ISO form.
        QCOMPARE(added.value("cmdDate").toString(), t.time->today().toString(Qt::ISODate));
    }
}

void EditorStoringTest::changeThatCannotBeStoredLetsTheUserLeaveWhenAsked_data()
{
    // closeTheWindow picks the close box over a second Exit; leave is the answer given to the
    // question.
    QTest::addColumn<bool>("closeTheWindow");
    QTest::addColumn<bool>("leave");
    QTest::newRow("second Exit, Yes") << false << true;
    QTest::newRow("second Exit, No") << false << false;
    QTest::newRow("window closed, Yes") << true << true;
    QTest::newRow("window closed, No") << true << false;
}

void EditorStoringTest::changeThatCannotBeStoredLetsTheUserLeaveWhenAsked()
{
    QFETCH(bool, closeTheWindow);
    QFETCH(bool, leave);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    // The table file is made read-only, so every store fails.
    makeReadOnly(other.path());
    // Raw bytes, compared at the end to show nothing was written, whatever the answer.
    const QByteArray before = fileBytes(other.path());
    commandFrm2 *editor = openEditor(t, other);
    auto *status = control<QLabel>(editor, "statusLbl");
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral(" renamed"));
    // The queued answer for the one question expected.
    t.dialogs->askAnswers.push_back(leave);

    if (closeTheWindow) {
        // Closing the window asks at once, with no first Exit.
        editor->close();
    } else {
        // The first Exit only says why.
        click(editor, "OKButton");
        QVERIFY(editor->isVisible());
        // No question yet; the status names the read-only table.
        QVERIFY(t.dialogs->questions.empty());
        QVERIFY2(status->text().contains(QStringLiteral("readonly")), qPrintable(status->text()));
        click(editor, "OKButton");
    }

    // Exactly one question, whichever way the user left.
    QCOMPARE(t.dialogs->questions.size(), std::size_t(1));
    QVERIFY2(t.dialogs->questions.front().text.contains(QStringLiteral("Leave without saving")),
             qPrintable(t.dialogs->questions.front().text));
    if (leave) {
        QTRY_VERIFY(!t.program->editorWindow());
        // Leaving shows the clock window.
        QVERIFY(t.program->clockWindow()->isVisible());
    } else {
        QVERIFY(editor->isVisible());
        // Staying keeps the typing in the field.
        QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("A renamed"));
    }
    QCOMPARE(fileBytes(other.path()), before);
}

void EditorStoringTest::laterSuccessClearsAnOldFailure_data()
{
    QTest::addColumn<QLatin1String>("button");
    QTest::newRow("Save") << "saveBtn"_L1;
    QTest::newRow("Next") << "nextBtn"_L1;
    QTest::newRow("Add") << "newBtn"_L1;
    // Data2Next is a button of the navigator widget Data2.
    QTest::newRow("navigator's next") << "Data2Next"_L1;
}

void EditorStoringTest::laterSuccessClearsAnOldFailure()
{
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B"})
        other.addCommand(commandRow(QLatin1String(name), QDate(2002, 3, 4), QTime(8, 30)));
    commandFrm2 *editor = openEditor(t, other);
    auto *date = control<QLineEdit>(editor, "beepDate");
    auto *status = control<QLabel>(editor, "statusLbl");
    const QString goodDate = date->text();
    // An unreadable date makes Save fail and set the status.
    retype(date, QStringLiteral("someday"));
    click(editor, "saveBtn");
    QVERIFY(!status->text().isEmpty());

    retype(date, goodDate);
    // The navigator's button is looked up inside Data2, the others in the editor.
    click(button.startsWith("Data2"_L1) ? control<QWidget>(editor, "Data2") : editor, button);
    // Any later action that succeeds clears the old failure.
    QCOMPARE(status->text(), QString());

}

void EditorStoringTest::longRepeatRuleShowsFromItsStart()
{
    TestProgram t;
    OtherProgram other;
    // A rule wider than the combo's line edit.
    const QString rule = QStringLiteral(
        "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;BYHOUR=9,10,11,12,13,14,15,16,17;BYMINUTE=0,30");
    QVariantMap row = commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30));
    row.insert(QStringLiteral("Repeat"), rule);
    other.addCommand(row);
    commandFrm2 *editor = openEditor(t, other);
    auto *repeat = control<QComboBox>(editor, "repeatCbo");
    QCOMPARE(repeat->currentText(), rule);
    // Precondition: the rule does not fit, so where the view starts matters.
    QVERIFY(repeat->fontMetrics().horizontalAdvance(rule) > repeat->lineEdit()->width());
    // Cursor at 0 keeps the rule's start in view.
    QCOMPARE(repeat->lineEdit()->cursorPosition(), 0);
    // The tooltip carries the whole rule.
    QVERIFY2(repeat->toolTip().contains(rule), qPrintable(repeat->toolTip()));
}

void EditorStoringTest::repeatIsStoredAsItsRule_data()
{
    QTest::addColumn<QString>("typed");
    // stored is the Repeat value expected in the table, a null variant for none; shown is the
    // combo's text once the row is read back.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    // A name from the list is stored as its rule.
    QTest::newRow("a name from the list")
        << "Every weekday" << QVariant(u"FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"_s) << "Every weekday";
    QTest::newRow("a rule typed") << "FREQ=MONTHLY;BYMONTHDAY=-1"
                                  << QVariant(u"FREQ=MONTHLY;BYMONTHDAY=-1"_s)
                                  << "FREQ=MONTHLY;BYMONTHDAY=-1";
    QTest::newRow("a rule that has a name shows it") << "FREQ=DAILY" << QVariant(u"FREQ=DAILY"_s)
                                                     << "Every day";
    // Once stores null.
    QTest::newRow("once") << "Once" << QVariant() << "Once";
    // Refused: the row keeps the rule it had.
    QTest::newRow("prose") << "every other Tuesday" << QVariant(u"FREQ=YEARLY"_s)
                           << "every other Tuesday";
    QTest::newRow("no frequency") << "BYDAY=MO" << QVariant(u"FREQ=YEARLY"_s) << "BYDAY=MO";
    // Read, but nothing would ever come from the row's 4 March 2002.
    QTest::newRow("ends before the row's date")
        << "FREQ=DAILY;UNTIL=20020101T000000" << QVariant(u"FREQ=YEARLY"_s)
        << "FREQ=DAILY;UNTIL=20020101T000000";
    // From 2002 every fourth year is 2006, 2010 and so on, none of them leap years, so 29 February
    // never comes.
    QTest::newRow("every four years on 29 February from 2002")
        << "FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29" << QVariant(u"FREQ=YEARLY"_s)
        << "FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29";
}

void EditorStoringTest::repeatIsStoredAsItsRule()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    TestProgram t;
    OtherProgram other;
    QVariantMap row = commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30));
    // Row A starts with a rule of its own, shown by its name.
    row.insert(QStringLiteral("Repeat"), QStringLiteral("FREQ=YEARLY"));
    other.addCommand(row);
    other.addCommand(commandRow(QStringLiteral("B")));
    commandFrm2 *editor = openEditor(t, other);
    auto *repeat = control<QComboBox>(editor, "repeatCbo");
    QCOMPARE(repeat->currentText(), QStringLiteral("Every year"));
    // Cleared first, so the typing replaces the shown name.
    repeat->lineEdit()->clear();
    QTest::keyClicks(repeat->lineEdit(), typed);
    click(editor, "saveBtn");

    // Row A's Repeat as stored.
    const QVariant now = other.table().value(0).value(QStringLiteral("Repeat"));
    // Null and non-null must match before the texts are compared.
    QCOMPARE(now.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(now.toString(), stored.toString());
    // Keeping FREQ=YEARLY marks a row as refused, so no accepted case may store that rule.
    const bool refused = stored == QVariant(u"FREQ=YEARLY"_s);
    // The status names the typed text only when it was refused.
    QCOMPARE(control<QLabel>(editor, "statusLbl")->text().contains(typed), refused);
    // Read back from the table: to the next row and back.
    click(editor, "nextBtn");
    // When refused, Next stays on A; otherwise it shows B.
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), refused ? u"A"_s : u"B"_s);
    // B has no rule and shows Once.
    QCOMPARE(repeat->currentText(), refused ? typed : u"Once"_s);
    click(editor, "prevBtn");
    // Back on A, an accepted rule shows by its name where the list has one.
    QCOMPARE(repeat->currentText(), refused ? typed : shown);
}

// A table made by hand without the column: every row runs once, and the
// list can neither show nor store a rule.
void EditorStoringTest::tableWithoutRepeatKeepsTheListOff()
{
    TestProgram t;
    // A temporary directory holds the hand-made database file.
    QTemporaryDir dir;
    OtherProgram other(dir.filePath(QStringLiteral("Clock.mdb")));
    // The table is created before any row, with every column but Repeat.
    QVERIFY(other.exec(QStringLiteral(
        "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, cmdText "
        "TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)")));
    other.addCommand(commandRow(QStringLiteral("A")));
    commandFrm2 *editor = openEditor(t, other);
    auto *repeat = control<QComboBox>(editor, "repeatCbo");
    // The repeat list is disabled and shows Once.
    QVERIFY(!repeat->isEnabled());
    QCOMPARE(repeat->currentText(), QStringLiteral("Once"));
    retype(control<QLineEdit>(editor, "cmdName"), QStringLiteral("B"));
    click(editor, "saveBtn");
    // Saving still stores the other fields.
    QCOMPARE(storedNames(other), QStringList{QStringLiteral("B")});
}

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source.
QTEST_MAIN(EditorStoringTest)
#include "tst_editorstoring.moc"
