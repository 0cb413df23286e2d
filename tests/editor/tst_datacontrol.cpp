// The record navigator on its own, with fields of its own and no window
// around it: what it shows, what it stores, and how it answers at the ends.
#include "DataControl.h"
#include "EditorHelpers.h"
#include "OtherProgram.h"
#include "ScheduleError.h"
#include "ScheduleTable.h"
#include "TimeText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// A navigator with a field bound to each column of the table.
struct Navigator
{
    // The members are all built before this body runs, so each field already exists, with the
    // window as its parent, when it is bound to its column by name.
    Navigator()
    {
        control.bind(&id, QStringLiteral("ID"));
        control.bind(&runYN, QStringLiteral("RunYN"));
        control.bind(&name, QStringLiteral("cmdName"));
        control.bind(&date, QStringLiteral("cmdDate"));
        control.bind(&time, QStringLiteral("cmdTime"));
        control.bind(&comments, QStringLiteral("Comments"));
    }
    // Declared first, so it is built before the navigator and the fields that take it as their
    // parent, and destroyed after them. Each child destroyed first leaves its parent, so the
    // window does not delete any of them a second time.
    QWidget window;
    DataControl control{&window};
    QLineEdit id{&window};
    QCheckBox runYN{&window};
    QLineEdit name{&window};
    QLineEdit date{&window};
    QLineEdit time{&window};
    QPlainTextEdit comments{&window};
};

// No ID is given: the store assigns it, and addCommand returns it for the tests to look rows up.
// RunYN 1 shows as a checked box.
QVariantMap command(const QString &name)
{
    return {{QStringLiteral("cmdName"), name},
            {QStringLiteral("cmdDate"), QStringLiteral("2002-01-05")},
            {QStringLiteral("cmdTime"), QStringLiteral("14:05:07")},
            {QStringLiteral("RunYN"), 1}};
}

} // namespace

class DataControlTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fieldsShowEachColumnAsTheTableGivesIt();
    void nextAndPreviousAnswerAtTheEnds();
    void navigatorButtonsStopAtTheEndsAndSayWhenThereIsNoRow();
    void moveToKeyFindsRowsOtherProgramsAddedOrKept_data();
    void moveToKeyFindsRowsOtherProgramsAddedOrKept();
    void unreadableDateOrTimeIsNeverStored_data();
    void unreadableDateOrTimeIsNeverStored();
    void changeToARowDeletedElsewhereIsDropped();
    void lookingForAKeyInALockedScheduleKeepsTheShownRow();
};

void DataControlTest::init()
{
    // The German default makes the shown date and time differ from the ISO text that is stored, so
    // the conversion is exercised in both directions.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void DataControlTest::fieldsShowEachColumnAsTheTableGivesIt()
{
    OtherProgram other;
    QVariantMap row = command(QStringLiteral("backup"));
    // The comment is stored with CRLF, and the field shows it with LF only.
    row.insert(QStringLiteral("Comments"), QStringLiteral("first\r\nsecond"));
    const qint64 id = other.addCommand(row);
    Navigator n;

    n.control.open(other.path(), ScheduleTable::name);

    QVERIFY(n.control.rowShown());
    QCOMPARE(n.id.text(), QString::number(id));
    QVERIFY(n.runYN.isChecked());
    QCOMPARE(n.date.text(), TimeText::systemDateText(QDate(2002, 1, 5)));
    QCOMPARE(n.time.text(), TimeText::systemTimeText(QTime(14, 5, 7)));
    QCOMPARE(n.comments.toPlainText(), QStringLiteral("first\nsecond"));
    // The key is the store's: typing in its field is never written.
    n.id.setText(QStringLiteral("99"));
    n.comments.setPlainText(QStringLiteral("one\ntwo"));
    // updateRecord writes the fields to the current row. The typed ID is ignored, and the LF
    // comment is stored with CRLF again.
    n.control.updateRecord();
    QCOMPARE(other.table().value(0).value(QStringLiteral("ID")).toLongLong(), id);
    QCOMPARE(other.table().value(0).value(QStringLiteral("Comments")).toString(),
             QStringLiteral("one\r\ntwo"));
}

void DataControlTest::nextAndPreviousAnswerAtTheEnds()
{
    OtherProgram other;
    for (const char *name : {"a", "b"})
        other.addCommand(command(QLatin1String(name)));
    Navigator n;
    n.control.open(other.path(), ScheduleTable::name);

    // From a, Next shows b; a second Next moves past the end and still returns true.
    QVERIFY(n.control.moveNext());
    QCOMPARE(n.name.text(), QStringLiteral("b"));
    // From the last row the set goes past it and shows none...
    QVERIFY(n.control.moveNext());
    QVERIFY(!n.control.rowShown());
    QVERIFY(n.name.text().isEmpty());
    // With no row to take typing the fields are disabled; the key's is left.
    QVERIFY(!n.name.isEnabled());
    QVERIFY(!n.runYN.isEnabled());
    QVERIFY(n.id.isEnabled());
    // ...and from there no further.
    QVERIFY(!n.control.moveNext());
    QVERIFY(!n.control.rowShown());

    // From the first row, Previous goes before it with no row shown, and a further Previous
    // returns false, just as at the far end.
    n.control.moveFirst();
    QVERIFY(n.control.movePrevious());
    QVERIFY(!n.control.rowShown());
    QVERIFY(!n.control.movePrevious());
    n.control.moveLast();
    QCOMPARE(n.name.text(), QStringLiteral("b"));

    OtherProgram empty;
    Navigator none;
    // On an empty table neither direction moves.
    none.control.open(empty.path(), ScheduleTable::name);
    QVERIFY(!none.control.moveNext());
    QVERIFY(!none.control.movePrevious());
}

void DataControlTest::navigatorButtonsStopAtTheEndsAndSayWhenThereIsNoRow()
{
    OtherProgram other;
    for (const char *name : {"a", "b"})
        other.addCommand(command(QLatin1String(name)));
    Navigator n;
    n.control.open(other.path(), ScheduleTable::name);
    QSignalSpy failed(&n.control, &DataControl::failed);
    auto *next = n.control.findChild<QToolButton *>(QStringLiteral("Data2Next"));
    auto *previous = n.control.findChild<QToolButton *>(QStringLiteral("Data2Previous"));

    // Unlike moveNext, the buttons stop on the last and first rows. Two Next clicks from a end on
    // b, two Previous clicks end on a, and no failure is reported.
    next->click();
    next->click();
    QCOMPARE(n.name.text(), QStringLiteral("b"));
    previous->click();
    previous->click();
    QCOMPARE(n.name.text(), QStringLiteral("a"));
    QCOMPARE(failed.count(), 0);

    // Past the last row (the command there deleted), Next has nowhere to go.
    n.control.moveLast();
    QVERIFY(n.control.deleteCurrent());
    // After b is deleted, moveNext still returns true and takes the set past the end. A Next click
    // from there emits failed once, with NoCurrentRecord.
    QVERIFY(n.control.moveNext());
    next->click();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), ScheduleError::NoCurrentRecord);
}

void DataControlTest::moveToKeyFindsRowsOtherProgramsAddedOrKept_data()
{
    QTest::addColumn<bool>("addedAfterOpening");
    QTest::addColumn<bool>("deleteTheOneBefore");
    QTest::newRow("there at opening") << false << false;
    QTest::newRow("added by another program since") << true << false;
    QTest::newRow("the row before it deleted since") << false << true;
}

void DataControlTest::moveToKeyFindsRowsOtherProgramsAddedOrKept()
{
    QFETCH(bool, addedAfterOpening);
    QFETCH(bool, deleteTheOneBefore);
    OtherProgram other;
    const qint64 first = other.addCommand(command(QStringLiteral("first")));
    const qint64 before = other.addCommand(command(QStringLiteral("before")));
    qint64 wanted = addedAfterOpening ? -1 : other.addCommand(command(QStringLiteral("wanted")));
    Navigator n;
    n.control.open(other.path(), ScheduleTable::name);
    // Either the wanted row is added, or the row before it is deleted, after the navigator has
    // opened its set.
    if (addedAfterOpening)
        wanted = other.addCommand(command(QStringLiteral("wanted")));
    if (deleteTheOneBefore)
        QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID = ?"), {before}));

    QVERIFY(n.control.moveToKey(QStringLiteral("ID"), QString::number(wanted)));
    QCOMPARE(n.name.text(), QStringLiteral("wanted"));
    QVERIFY(n.control.rowShown());
    // From there the rows are the table's as they are now.
    QVERIFY(n.control.movePrevious());
    QCOMPARE(n.name.text(),
             deleteTheOneBefore ? QStringLiteral("first") : QStringLiteral("before"));

    // An ID no row has: the fields show none, as past the last row.
    QVERIFY(!n.control.moveToKey(QStringLiteral("ID"), QString::number(wanted + 100)));
    QVERIFY(!n.control.rowShown());
    QVERIFY(n.name.text().isEmpty());
    // A search still works after leaving the navigator on no row.
    QVERIFY(n.control.moveToKey(QStringLiteral("ID"), QString::number(first)));
    QCOMPARE(n.name.text(), QStringLiteral("first"));
}

void DataControlTest::unreadableDateOrTimeIsNeverStored_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    // Both have the shape of a German date or time, yet neither is a real day (31 February) or a
    // real time (hour 25, minute 61).
    QTest::newRow("date") << QStringLiteral("cmdDate") << QStringLiteral("31.02.2002");
    QTest::newRow("time") << QStringLiteral("cmdTime") << QStringLiteral("25:61");
}

void DataControlTest::unreadableDateOrTimeIsNeverStored()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    OtherProgram other;
    other.addCommand(command(QStringLiteral("kept")));
    const QList<QVariantMap> stored = other.table();
    Navigator n;
    n.control.open(other.path(), ScheduleTable::name);
    // A valid change to the name goes in alongside the bad one, so the check below shows that no
    // part of the record is stored.
    n.name.setText(QStringLiteral("renamed"));
    (column == u"cmdDate" ? n.date : n.time).setText(typed);

    try {
        n.control.updateRecord();
        QFAIL("an unreadable text was stored");
    } catch (const ScheduleError &error) {
        // The error carries BadValue and quotes the typed text, and the table still equals the
        // copy taken before the write.
        QCOMPARE(error.number(), ScheduleError::BadValue);
        QVERIFY(error.description().contains(typed));
    }
    QCOMPARE(other.table(), stored);
    // The typing stays for the user to mend.
    QCOMPARE(n.name.text(), QStringLiteral("renamed"));
}

void DataControlTest::changeToARowDeletedElsewhereIsDropped()
{
    OtherProgram other;
    const qint64 gone = other.addCommand(command(QStringLiteral("gone")));
    other.addCommand(command(QStringLiteral("stays")));
    Navigator n;
    n.control.open(other.path(), ScheduleTable::name);
    n.name.setText(QStringLiteral("typed"));
    // The change is typed first, and then another program deletes the row under it before the
    // write.
    QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID = ?"), {gone}));

    try {
        n.control.updateRecord();
        QFAIL("a change to a deleted row was reported stored");
    } catch (const ScheduleError &error) {
        QCOMPARE(error.number(), ScheduleError::RowDeleted);
    }
    // After RowDeleted the navigator shows no row, and only stays remains in the store.
    QVERIFY(!n.control.rowShown());
    QCOMPARE(storedNames(other), QStringList{QStringLiteral("stays")});
    // Nothing is pending any more: the next move does not try the store again.
    QVERIFY(n.control.moveNext());
    QCOMPARE(n.name.text(), QStringLiteral("stays"));
}

void DataControlTest::lookingForAKeyInALockedScheduleKeepsTheShownRow()
{
    OtherProgram other;
    other.addCommand(command(QStringLiteral("a")));
    other.addCommand(command(QStringLiteral("b")));
    const qint64 last = other.addCommand(command(QStringLiteral("c")));
    Navigator n;
    n.control.open(other.path(), ScheduleTable::name);
    QVERIFY(n.control.moveNext());
    QCOMPARE(n.name.text(), QStringLiteral("b"));

    // The other program's exclusive transaction locks the schedule, so the navigator's search
    // cannot read it and throws Busy.
    QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    try {
        (void)n.control.moveToKey(QStringLiteral("ID"), QString::number(last));
        QFAIL("the search read a locked schedule");
    } catch (const ScheduleError &error) {
        QCOMPARE(error.number(), ScheduleError::Busy);
    }
    // Rollback releases the lock before the write below.
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    // The typing goes into the row the fields show, not one the search passed.
    QCOMPARE(n.name.text(), QStringLiteral("b"));
    n.name.setText(QStringLiteral("b renamed"));
    // The write lands on b, the row still shown, and leaves a and c as they were.
    n.control.updateRecord();
    QCOMPARE(storedNames(other),
             (QStringList{QStringLiteral("a"), QStringLiteral("b renamed"), QStringLiteral("c")}));
}

QTEST_MAIN(DataControlTest)
#include "tst_datacontrol.moc"
