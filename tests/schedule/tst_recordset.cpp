/*
 * Exercises the schedule library's Database and RecordSet against an SQLite file, with an
 * OtherProgram handle on the same path acting as a second program that writes rows, holds reads
 * and inspects the results with raw SQL. Each slot gets a fresh empty folder from init() and drops
 * it in cleanup(), so m_path never carries a schedule from one test to the next. Three helpers
 * turn a thrown ScheduleError into its kind, fetch SQLite's plan for the pending-row lookup, and
 * gather cmdName along a set. The slots cover creating and refusing files, cursor moves, adding
 * and editing, clashes with writes from elsewhere, kept stored bytes, claim and outcome notes in
 * Comments, bulk reads, and tables larger than one batch.
 */
#include "schedule/Database.h"
#include "schedule/RecordSet.h"
#include "schedule/ScheduleError.h"
#include "schedule/Schema.h"
#include "schedule/SqlRecordSet.h"
#include "support/OtherProgram.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {
// The kind of failure a call raises, if any.
std::optional<ScheduleError::Kind> failureOf(const std::function<void()> &call)
{
    // Only ScheduleError is caught, so any other exception still ends the test; a call that
    // returns normally gives nullopt, which lets QCOMPARE check "no failure" and "this kind" the
    // same way.
    try {
        call();
    } catch (const ScheduleError &e) {
        return e.kind();
    }
    return std::nullopt;
}

// How SQLite would find the runner's pending rows.
QString pendingRowsPlan(OtherProgram &other)
{
    // The first row of the plan is taken and its last column, which in SQLite's EXPLAIN QUERY PLAN
    // output is the detail text where index use is named; the bound 1 is the RunYN value the tests
    // give pending rows.
    return other
        .rows(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM Table1 WHERE RunYN = ? ORDER "
                             "BY rowid"),
              {1})
        .first()
        .last()
        .toString();
}

// Returns an empty list without moving when the set has no records, because every move on an empty
// set raises NoCurrentRecord, as emptyTableShouldFailEveryMoveWithNoCurrentRecord checks.
QStringList namesOf(RecordSet &rs)
{
    QStringList names;
    if (rs.recordCount() == 0)
        return names;
    // Starts from the first row whatever the set's current place, then reads cmdName at each row
    // until eof.
    rs.moveFirst();
    for (; !rs.eof(); rs.moveNext())
        names << rs.value(QStringLiteral("cmdName")).toString();
    return names;
}
} // namespace

// Qt Test slots run in declaration order, and a slot named X_data supplies rows to the slot X by
// name, so a data function need not sit next to its test.
class RecordSetTest : public QObject
{
    Q_OBJECT
private slots:
    // A new empty folder per slot; m_path takes its path, so Database::open creates the schedule
    // file there unless a test points m_path elsewhere first.
    void init()
    {
        m_folder = std::make_unique<OtherProgram>(OtherProgram::EmptyFolder{});
        m_path = m_folder->path();
    }
    // Dropping the folder after each slot removes whatever schedule, log or read-only file the
    // slot left behind.
    void cleanup() { m_folder.reset(); }

    // Creation has to work both when no file exists and when an empty file is already in place.
    void newScheduleShouldBeCreatedWithItsTableAndPendingIndex_data()
    {
        QTest::addColumn<bool>("emptyFileFirst");
        QTest::newRow("missing file") << false;
        QTest::newRow("zero-byte file") << true;
    }
    void newScheduleShouldBeCreatedWithItsTableAndPendingIndex()
    {
        QFETCH(bool, emptyFileFirst);
        // Opening for writing and letting QFile close at the end of the block leaves a file of
        // zero bytes.
        if (emptyFileFirst) {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        {
            // The inner scope destroys the handle before the checks, so they read what the
            // Database left behind after it closed.
            auto db = Database::open(m_path);
        }
        OtherProgram other(m_path);
        // The file must carry this exact application id; the refusal test uses a different id to
        // mark a file as belonging to someone else.
        QCOMPARE(other.scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), 0x43484D57);
        // user_version is compared with the number the schema derives from its own table list, so
        // a change to the tables moves both sides together.
        QCOMPARE(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
                 Schema::versionOf(Schema::tables()));
        QCOMPARE(other.rows(QStringLiteral("SELECT name FROM pragma_table_info('Table1')")).last(),
                 QVariantList{QStringLiteral("Repeat")});
        // A covering index means the RunYN lookup ordered by rowid is answered from the index
        // alone; the plan text goes into the failure message to show what SQLite chose instead.
        const QString plan = pendingRowsPlan(other);
        QVERIFY2(plan.contains(QStringLiteral("USING COVERING INDEX")), qPrintable(plan));
    }

    // A Table1 made by hand gains the index for pending rows when it can be
    // written, and is used as it is when it cannot; one still only in the
    // write-ahead log of the program that made it is found as well.
    void handMadeScheduleShouldGainThePendingIndex_data()
    {
        // readOnly marks the file read-only before opening, writeAhead puts the maker in WAL mode,
        // makerOpen keeps the maker's connection alive during the open, folder names a subfolder,
        // table is the CREATE statement.
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("writeAhead");
        QTest::addColumn<bool>("makerOpen");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("table");
        const QString table = QStringLiteral(
            "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, "
            "cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)");
        QTest::newRow("writable") << false << false << false << "" << table;
        QTest::newRow("read-only") << true << false << false << "" << table;
        QTest::newRow("write-ahead, maker still open") << false << true << true << "" << table;
        QTest::newRow("write-ahead, maker gone") << false << true << false << "" << table;
        // The folder name holds a space, a hash, a percent sign and a question mark; the row
        // checks that the schedule, and its write-ahead log, is still found under such a path.
        QTest::newRow("write-ahead, odd folder name")
            << false << true << false << "a #1 %20?" << table;
        // The database's names know no case.
        QTest::newRow("names in another case")
            << false << false << false << ""
            << QStringLiteral("CREATE TABLE table1 (id INTEGER PRIMARY KEY, runyn INTEGER, "
                              "CMDNAME TEXT, CmdText TEXT, cmddesc TEXT, CMDDATE TEXT, "
                              "cmdtime TEXT, comments TEXT)");
    }
    // Rows other than "read-only" expect the covering index to be added; "read-only" expects the
    // table to be read as it stands with no index made.
    void handMadeScheduleShouldGainThePendingIndex()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, writeAhead);
        QFETCH(bool, makerOpen);
        QFETCH(QString, folder);
        QFETCH(QString, table);
        // An empty folder becomes ".", so mkpath succeeds on the existing folder and the file goes
        // straight into it.
        QVERIFY(QDir(m_folder->folder()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder));
        // The schedule gets a file name of its own in the chosen subfolder, overriding the path
        // init() set.
        m_path = QDir(m_folder->filePath(folder)).filePath(QStringLiteral("Clock.mdb"));
        // Held through a pointer so the maker's connection can be closed before the open or kept
        // open across it.
        auto maker = std::make_unique<OtherProgram>(m_path);
        // In WAL mode the table and row written next can stay in the maker's log file rather than
        // the main file; keeping the maker open is what the "maker still open" row relies on.
        if (writeAhead)
            QVERIFY(maker->exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        QVERIFY(maker->exec(table));
        // One row named "a" is what the set must show whatever state the file was left in.
        maker->addCommand(QStringLiteral("a"), QStringLiteral("x"), {}, {});
        if (!makerOpen)
            maker.reset();
        if (readOnly)
            makeReadOnly(m_path);
        QStringList names;
        // Every row must open and read without a ScheduleError, the read-only one included.
        QCOMPARE(failureOf([&] {
                     auto rs =
                         RecordSet::openTable(Database::open(m_path), QStringLiteral("Table1"));
                     names = namesOf(*rs);
                 }),
                 std::nullopt);
        QCOMPARE(names, QStringList{QStringLiteral("a")});
        // Closes the maker if it was kept open, so the plan below is read by a single fresh
        // connection.
        maker.reset();
        OtherProgram other(m_path);
        const QString plan = pendingRowsPlan(other);
        // The comparison with readOnly flips the expectation: a writable file must now have the
        // covering index and a read-only one must not, proving it was left unchanged.
        QVERIFY2(plan.contains(QStringLiteral("USING COVERING INDEX")) != readOnly,
                 qPrintable(plan));
    }

    void strangersFileShouldBeRefusedAndLeftByteForByte_data()
    {
        // kind picks how the stranger's file is made; why is text the refusal's description must
        // contain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("random bytes") << "random"
                                      << "not an SQLite database";
        QTest::newRow("text shorter than a header") << "short"
                                                    << "not an SQLite database";
        QTest::newRow("SQLite file without Table1") << "sqlite"
                                                    << "no table Table1";
        QTest::newRow("write-ahead SQLite file without Table1") << "wal"
                                                                << "no table Table1";
        QTest::newRow("Table1 of another kind") << "othercolumns"
                                                << "has no column cmdName, cmdText, cmdDesc";
        QTest::newRow("Table1 without Comments") << "nocomments"
                                                 << "has no column Comments";
        QTest::newRow("another program's id on our table") << "otherid"
                                                           << "belongs to another program";
    }
    // Each file is made first, then opened twice; both times the open must be refused as
    // NotASchedule and leave the file's bytes and the folder's file list exactly as before.
    void strangersFileShouldBeRefusedAndLeftByteForByte()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        if (kind == u"random") {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 8192 bytes filled as 2048 32-bit words from a generator seeded with 7, so every run
            // writes the same bytes.
            QByteArray bytes(8192, Qt::Uninitialized);
            QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / 4);
            f.write(bytes);
        } else if (kind == u"short") {
            QFile f(m_path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Five bytes of text, far shorter than the 100-byte header every SQLite file starts
            // with.
            f.write("notes");
        } else {
            // The remaining kinds are real SQLite databases created through the second program.
            OtherProgram other(m_path);
            if (kind == u"wal")
                QVERIFY(other.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
            if (kind == u"othercolumns") {
                QVERIFY(other.exec(QStringLiteral(
                    "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, name TEXT, RunYN INTEGER, "
                    "price REAL)")));
            } else if (kind == u"nocomments" || kind == u"otherid") {
                // Both kinds get the schedule's first seven columns; arg() adds Comments only for
                // "otherid", so "nocomments" lacks it while "otherid" has the full table under a
                // foreign application id.
                QVERIFY(other.exec(
                    QStringLiteral(
                        "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, "
                        "cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT%1)")
                        .arg(kind == u"otherid" ? QStringLiteral(", Comments TEXT") : QString())));
                if (kind == u"otherid")
                    QVERIFY(other.exec(QStringLiteral("PRAGMA application_id = 1")));
            } else {
                // Reached for "sqlite" and "wal": a valid database, in WAL mode for the latter,
                // holding some other table and no Table1.
                QVERIFY(other.exec(QStringLiteral("CREATE TABLE Orders (ID INTEGER, Item TEXT)")));
                QVERIFY(other.exec(QStringLiteral("INSERT INTO Orders VALUES (1, 'tea')")));
            }
        }
        // Snapshots taken after the maker has closed, so any log or side file it left is part of
        // the baseline.
        const QByteArray before = fileBytes(m_path);
        const QStringList filesBefore = QDir(m_folder->folder()).entryList(QDir::Files);
        // A second attempt shows that a refusal leaves nothing behind that changes the next open,
        // such as a created table, journal or side file.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                (void)Database::open(m_path);
                QFAIL("a stranger's file was opened as a schedule");
            } catch (const ScheduleError &e) {
                QCOMPARE(e.kind(), ScheduleError::NotASchedule);
                // The description must name the refused file and the specific reason from the data
                // row.
                QVERIFY2(e.description().contains(m_path), qPrintable(e.description()));
                QVERIFY2(e.description().contains(why), qPrintable(e.description()));
            }
            QCOMPARE(fileBytes(m_path), before);
            QCOMPARE(QDir(m_folder->folder()).entryList(QDir::Files), filesBefore);
        }
    }

    void emptyTableShouldFailEveryMoveWithNoCurrentRecord_data()
    {
        QTest::addColumn<QString>("move");
        for (const char *m : {"first", "last", "next", "previous"})
            QTest::newRow(m) << m;
    }
    void emptyTableShouldFailEveryMoveWithNoCurrentRecord()
    {
        QFETCH(QString, move);
        // A freshly created schedule has an empty Table1.
        auto rs = RecordSet::openTable(Database::open(m_path), QStringLiteral("Table1"));
        // An empty set stands before its start and past its end at once.
        QVERIFY(rs->eof() && rs->bof());
        try {
            if (move == u"first")
                rs->moveFirst();
            else if (move == u"last")
                rs->moveLast();
            else if (move == u"next")
                rs->moveNext();
            else
                rs->movePrevious();
            QFAIL("the move succeeded");
        } catch (const ScheduleError &e) {
            // Besides the kind, the refusal carries this error number paired with exactly this
            // text.
            QCOMPARE(e.number(), 3021);
            QCOMPARE(e.description(), QStringLiteral("No current record."));
        }
    }

    void cursorShouldWalkBothWaysAndStopPastEachEnd()
    {
        // The Database is opened first so it creates Table1 for the second program to add rows to.
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (const QString &n : names)
            other.addCommand(n, n, {}, {});
        // The lower-case table name must still find Table1.
        auto rs = RecordSet::openTable(db, QStringLiteral("table1"));
        // A set opened on rows is already on the first one without any move.
        QCOMPARE(rs->value(QStringLiteral("cmdName")).toString(), names.first());
        rs->moveLast();
        // The count is read after moveLast, once the set has gone through every row, and must be
        // 3.
        QCOMPARE(rs->recordCount(), int(names.size()));
        // Moving next from the last row goes past the end instead of failing.
        rs->moveNext();
        QVERIFY(rs->eof() && !rs->hasCurrent());
        // Once past the end, a further move, a read, and below every write, all raise
        // NoCurrentRecord.
        QCOMPARE(failureOf([&] { rs->moveNext(); }), ScheduleError::NoCurrentRecord);
        QCOMPARE(failureOf([&] { (void)rs->value(QStringLiteral("cmdName")); }),
                 ScheduleError::NoCurrentRecord);
        QStringList backwards;
        // The first movePrevious steps from past the end back onto the last row; prepend undoes
        // the backward order, so the result reads a, b, c once bof is reached.
        for (rs->movePrevious(); !rs->bof(); rs->movePrevious())
            backwards.prepend(rs->value(QStringLiteral("cmdName")).toString());
        QCOMPARE(backwards, names);
        QCOMPARE(failureOf([&] { rs->movePrevious(); }), ScheduleError::NoCurrentRecord);
        QCOMPARE(failureOf([&] { rs->edit(); }), ScheduleError::NoCurrentRecord);
        QCOMPARE(failureOf([&] { rs->deleteCurrent(); }), ScheduleError::NoCurrentRecord);
        QCOMPARE(failureOf([&] { rs->setValue(QStringLiteral("cmdName"), QStringLiteral("x")); }),
                 ScheduleError::NoCurrentRecord);
    }

    // Deleting the last row leaves the set on no record; the following moveNext must land past the
    // end rather than fail.
    void deletingTheLastRowThenMovingNextShouldLeaveTheSetPastItsEnd()
    {
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("a"), {}, {}, {});
        other.addCommand(QStringLiteral("b"), {}, {}, {});
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        rs->moveLast();
        // Removes "b" from the stored table at once, with no update call.
        rs->deleteCurrent();
        QVERIFY(!rs->hasCurrent());
        QCOMPARE(failureOf([&] { (void)rs->value(QStringLiteral("cmdName")); }),
                 ScheduleError::NoCurrentRecord);
        rs->moveNext();
        QVERIFY(rs->eof());
        // Only "a" is left in the file as the other program sees it.
        QCOMPARE(other.rows(QStringLiteral("SELECT cmdName FROM Table1")),
                 QList<QVariantList>{{QStringLiteral("a")}});
    }

    void addedRowShouldBeStoredTypedAndFoundByItsBookmark()
    {
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("first"), {}, {}, {});
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        // Bookmark of the row the set stands on, to show that adding does not move the set.
        const QVariant firstMark = rs->bookmark();
        const QDate date(2002, 1, 2);
        const QTime time(15, 0);
        rs->addNew();
        // Column names are matched without regard to case, as with the table name.
        rs->setValue(QStringLiteral("CMDNAME"), QStringLiteral("backup"));
        rs->setValue(QStringLiteral("cmddate"), date);
        rs->setValue(QStringLiteral("cmdTime"), time);
        // A null QString is stored as NULL, as the Comments IS NULL check and the invalid QVariant
        // below show.
        rs->setValue(QStringLiteral("comments"), QString());
        rs->update();
        // The new row is stored; the set stays where it was until moved.
        QCOMPARE(rs->bookmark(), firstMark);
        // lastModified gives the added row's bookmark, and setBookmark moves the set onto it.
        rs->setBookmark(rs->lastModified());
        QCOMPARE(rs->value(QStringLiteral("cmdName")), QVariant(QStringLiteral("backup")));
        QCOMPARE(rs->value(QStringLiteral("RunYN")), QVariant(true)); // the table's default
        QCOMPARE(rs->value(QStringLiteral("cmdDate")), QVariant(date));
        QCOMPARE(rs->value(QStringLiteral("cmdTime")), QVariant(time));
        QVERIFY(!rs->value(QStringLiteral("Comments")).isValid());
        // The new row took the highest ID in the table.
        QCOMPARE(rs->value(QStringLiteral("ID")).toString(),
                 other.scalar(QStringLiteral("SELECT max(ID) FROM Table1")).toString());
        // The stored forms: the date as ISO text "2002-01-02", the time as "15:00:00", RunYN 1 and
        // NULL Comments.
        QCOMPARE(other.rows(
                     QStringLiteral("SELECT RunYN, cmdDate, cmdTime, Comments IS NULL FROM Table1 "
                                    "WHERE cmdName = 'backup'")),
                 (QList<QVariantList>{{1, date.toString(Qt::ISODate),
                                       time.toString(QStringLiteral("HH:mm:ss")), 1}}));
        // A row the set added itself joins the set, so the count becomes 2 and the last row is the
        // new one.
        rs->moveLast();
        QCOMPARE(rs->recordCount(), 2);
        QCOMPARE(rs->value(QStringLiteral("cmdName")).toString(), QStringLiteral("backup"));
    }

    void editShouldStoreOnUpdateAndDropOnCancelOrMove()
    {
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("a"), {}, {}, {});
        other.addCommand(QStringLiteral("b"), {}, {}, {});
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        // Edits the first row, "a".
        rs->edit();
        rs->setValue(QStringLiteral("cmdName"), QStringLiteral("dropped"));
        // value() shows a pending change before it is stored.
        QCOMPARE(rs->value(QStringLiteral("cmdName")).toString(), QStringLiteral("dropped"));
        // The pending change is dropped; nothing reaches the file.
        rs->cancelUpdate();
        rs->edit();
        rs->setValue(QStringLiteral("cmdName"), QStringLiteral("moved away"));
        // Moving away while editing drops the pending rename, so "a" stays stored as it was.
        rs->moveNext();
        rs->edit();
        rs->setValue(QStringLiteral("RunYN"), false);
        rs->update();
        // A successful update ends editing and records the stored row as lastModified, which here
        // is the current row.
        QVERIFY(!rs->editing());
        QCOMPARE(rs->lastModified(), rs->bookmark());
        // Only the update on "b" reached the file: a keeps RunYN 1, b has 0.
        QCOMPARE(other.rows(QStringLiteral("SELECT cmdName, RunYN FROM Table1 ORDER BY ID")),
                 (QList<QVariantList>{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 0}}));
    }

    void unreadableValuesShouldBeRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ScheduleError::Kind>("kind");
        // Each text value must parse in full as its column's type; a date with trailing words or
        // other separators is refused like plain words.
        QTest::newRow("date text")
            << "cmdDate" << QVariant(QStringLiteral("soon")) << ScheduleError::BadValue;
        QTest::newRow("time text")
            << "cmdTime" << QVariant(QStringLiteral("25:99")) << ScheduleError::BadValue;
        QTest::newRow("date with more after it")
            << "cmdDate" << QVariant(QStringLiteral("2002-01-03 or so")) << ScheduleError::BadValue;
        QTest::newRow("date with other marks")
            << "cmdDate" << QVariant(QStringLiteral("2002.01.03")) << ScheduleError::BadValue;
        QTest::newRow("yes/no text")
            << "RunYN" << QVariant(QStringLiteral("maybe")) << ScheduleError::BadValue;
        // Setting ID to a different value is refused as a bad value.
        QTest::newRow("another ID") << "ID" << QVariant(999) << ScheduleError::BadValue;
        // A name that matches no column raises UnknownColumn, not BadValue.
        QTest::newRow("unknown column")
            << "cmdColour" << QVariant(QStringLiteral("red")) << ScheduleError::UnknownColumn;
    }
    // A store whose COMMIT waits in vain for another program's read is
    // busy, as any write held up by another program is, and leaves nothing.
    void commitHeldUpByAnotherProgramsReadShouldBeBusyAndStoreNothing()
    {
        // A 100 ms wait is handed to the open, so a held-up write gives up quickly.
        auto db = Database::open(m_path, std::chrono::milliseconds(100));
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("a"), QStringLiteral("x"), QDate(2002, 1, 2), {});
        // The change is made through the Database's own connection inside its write, not through a
        // record set.
        db->beginWrite();
        QVERIFY(QSqlQuery(db->connection()).exec(QStringLiteral("UPDATE Table1 SET RunYN = 0")));
        // The second program opens a transaction and reads, which can hold up the commit.
        QVERIFY(other.exec(QStringLiteral("BEGIN")));
        // The uncommitted change is not visible to the other program.
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1")).toInt(), 1);
        // The commit gives up after the wait and raises Busy.
        QCOMPARE(failureOf([&] { db->commit(); }), ScheduleError::Busy);
        QVERIFY(other.exec(QStringLiteral("COMMIT")));
        // After the other program ends its read the stored value is still 1, so the failed commit
        // left no change behind.
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1")).toInt(), 1);
        // Nothing of it left open: the next store goes through.
        db->beginWrite();
        QVERIFY(QSqlQuery(db->connection()).exec(QStringLiteral("UPDATE Table1 SET RunYN = 0")));
        QCOMPARE(failureOf([&] { db->commit(); }), std::nullopt);
        // The second write's change is now stored and visible.
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1")).toInt(), 0);
    }

    void unreadableValuesShouldBeRefused()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(ScheduleError::Kind, kind);
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        // One row with a date, so every column in the data has a value to replace.
        other.addCommand(QStringLiteral("a"), QStringLiteral("x"), QDate(2002, 1, 2), {});
        const auto before = other.rows(QStringLiteral("SELECT * FROM Table1"));
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        rs->edit();
        // Each refused value raises the kind from the data row and leaves the pending edit without
        // it.
        QCOMPARE(failureOf([&] { rs->setValue(column, value); }), kind);
        // The update that follows still succeeds and leaves the table exactly as it was.
        rs->update();
        QCOMPARE(other.rows(QStringLiteral("SELECT * FROM Table1")), before);
    }

    // The other program either changes the row being edited or deletes it.
    void rowChangedOrDeletedElsewhereShouldRaiseAndKeepTheirData_data()
    {
        QTest::addColumn<QString>("otherStatement");
        QTest::addColumn<ScheduleError::Kind>("kind");
        QTest::newRow("changed") << "UPDATE Table1 SET Comments = 'theirs'"
                                 << ScheduleError::RowChanged;
        QTest::newRow("deleted") << "DELETE FROM Table1" << ScheduleError::RowDeleted;
    }
    void rowChangedOrDeletedElsewhereShouldRaiseAndKeepTheirData()
    {
        QFETCH(QString, otherStatement);
        QFETCH(ScheduleError::Kind, kind);
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("a"), QStringLiteral("x"), {}, {});
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        rs->edit();
        // A pending change to Comments, not yet stored.
        rs->setValue(QStringLiteral("Comments"), QStringLiteral("ours"));
        // The other program acts between the edit and the update.
        QVERIFY(other.exec(otherStatement));
        const auto theirs = other.rows(QStringLiteral("SELECT * FROM Table1"));
        // The update detects the clash, raises the matching kind, and must not overwrite what the
        // other program stored.
        QCOMPARE(failureOf([&] { rs->update(); }), kind);
        QCOMPARE(other.rows(QStringLiteral("SELECT * FROM Table1")), theirs);
        rs->cancelUpdate();
        // After cancelling, the set shows the row as stored now: a deleted row raises RowDeleted
        // on reading, a changed one shows the other program's Comments.
        if (theirs.isEmpty())
            QCOMPARE(failureOf([&] { (void)rs->value(QStringLiteral("cmdName")); }),
                     ScheduleError::RowDeleted);
        else
            QCOMPARE(rs->value(QStringLiteral("Comments")).toString(), QStringLiteral("theirs"));
    }

    // Text another program wrote in another encoding, and a blob, cannot be
    // decoded as they are stored: a store compares stored forms, and the
    // columns it does not write keep their bytes.
    void storeShouldCompareStoredBytesAndKeepThemWhereNotWritten_data()
    {
        // false edits cmdDesc as an editor would; true makes the runner's claim on RunYN, the
        // dates and cmdText with a note put in front of Comments.
        QTest::addColumn<bool>("claim");
        QTest::newRow("an editor store") << false;
        QTest::newRow("the runner's claim") << true;
    }
    void storeShouldCompareStoredBytesAndKeepThemWhereNotWritten()
    {
        QFETCH(bool, claim);
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        // "Café" in Latin-1 and two bytes that are no text at all.
        QVERIFY2(other.exec(QStringLiteral(
                     "INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDesc, cmdDate, cmdTime, "
                     "Comments) VALUES (1, CAST(X'436166E9' AS TEXT), CAST(X'2F62696EE9' AS "
                     "TEXT), 'desc', '2002-01-02', '15:00:00', X'8081')")),
                 qPrintable(other.error));
        // The set is opened after the row is inserted, so it reads the undecodable values as they
        // are.
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        rs->edit();
        if (claim) {
            // The claim names the columns whose stored values must still match at the update.
            rs->dependOn({QStringLiteral("RunYN"), QStringLiteral("cmdDate"),
                          QStringLiteral("cmdTime"), QStringLiteral("cmdText")});
            rs->setValue(QStringLiteral("RunYN"), false);
            // The note and separator go in front of what Comments holds, here a blob.
            rs->putInFront(QStringLiteral("Comments"), QStringLiteral("Ran now"),
                           QStringLiteral(";  "));
        } else {
            rs->setValue(QStringLiteral("cmdDesc"), QStringLiteral("mended"));
        }
        // Neither kind of store may raise RowChanged, because the comparison is done on stored
        // forms rather than decoded text.
        QCOMPARE(failureOf([&] { rs->update(); }), std::nullopt);
        // SQLite's hex() gives upper-case digits, so the expected note is the upper-case hex of
        // the note and separator.
        const QString note = QString::fromLatin1(QByteArray("Ran now;  ").toHex().toUpper());
        // cmdName and cmdText keep their bytes in both cases; for the claim, Comments becomes text
        // holding the note's bytes followed by the original two bytes, while the editor store
        // leaves Comments a blob and changes cmdDesc only.
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, hex(cmdName), hex(cmdText), cmdDesc, "
                                           "typeof(Comments), hex(Comments) FROM Table1")),
                 (QList<QVariantList>{{claim ? 0 : 1, QStringLiteral("436166E9"),
                                       QStringLiteral("2F62696EE9"),
                                       claim ? QStringLiteral("desc") : QStringLiteral("mended"),
                                       claim ? QStringLiteral("text") : QStringLiteral("blob"),
                                       (claim ? note : QString()) + QStringLiteral("8081")}}));
    }

    // The runner's claim depends on what decides a launch; a comment or a
    // name changed meanwhile is kept, and its note goes in front of what the
    // comment holds then.
    void claimShouldDependOnlyOnTheColumnsItNames_data()
    {
        // otherStatement runs between the edit and the update; stored says whether the claim still
        // goes through; comments is what Comments must hold afterwards.
        QTest::addColumn<QString>("otherStatement");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("comments");
        // Changes to Comments or cmdName are not among the named columns, so the claim goes
        // through; the note goes before whatever Comments holds then, with no separator when it is
        // NULL.
        QTest::newRow("comment changed")
            << "UPDATE Table1 SET Comments = 'theirs'" << true << "Ran now;  theirs";
        QTest::newRow("comment cleared")
            << "UPDATE Table1 SET Comments = NULL" << true << "Ran now";
        QTest::newRow("renamed") << "UPDATE Table1 SET cmdName = 'renamed'" << true
                                 << "Ran now;  old";
        // Changes to cmdText, cmdTime or RunYN are among the named columns, so the claim fails and
        // Comments stays "old".
        QTest::newRow("command changed")
            << "UPDATE Table1 SET cmdText = '/bin/false'" << false << "old";
        QTest::newRow("moved to later")
            << "UPDATE Table1 SET cmdTime = '16:00:00'" << false << "old";
        QTest::newRow("launched elsewhere") << "UPDATE Table1 SET RunYN = 0" << false << "old";
    }
    void claimShouldDependOnlyOnTheColumnsItNames()
    {
        QFETCH(QString, otherStatement);
        QFETCH(bool, stored);
        QFETCH(QString, comments);
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        // RunYN true and Comments "old", so the claim has something to change and something to put
        // its note before.
        other.addCommand(QStringLiteral("a"), QStringLiteral("/bin/true"), QDate(2002, 1, 2),
                         QTime(15, 0), true, QStringLiteral("old"));
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        rs->edit();
        rs->dependOn({QStringLiteral("RunYN"), QStringLiteral("cmdDate"), QStringLiteral("cmdTime"),
                      QStringLiteral("cmdText")});
        rs->setValue(QStringLiteral("RunYN"), false);
        rs->putInFront(QStringLiteral("Comments"), QStringLiteral("Ran now"),
                       QStringLiteral(";  "));
        // Before the update, value() shows the note in front of the comments as first read.
        QCOMPARE(rs->value(QStringLiteral("Comments")).toString(), QStringLiteral("Ran now;  old"));
        QVERIFY(other.exec(otherStatement));
        // A failed claim must raise RowChanged and nothing else.
        QCOMPARE(failureOf([&] { rs->update(); }),
                 stored ? std::nullopt : std::optional(ScheduleError::RowChanged));
        QCOMPARE(other.scalar(QStringLiteral("SELECT Comments FROM Table1")).toString(), comments);
    }

    // What a launch's outcome does to the comments as they are at the store:
    // the claim's note gives way, whatever was written after it, and
    // anything else keeps the outcome in front of it.
    void outcomeShouldReplaceTheClaimsNoteAsTheCommentsAreThen_data()
    {
        // commentsThen is what the other program stores before the update; replacing is the
        // claim's note to be replaced; comments is the result expected.
        QTest::addColumn<QVariant>("commentsThen");
        QTest::addColumn<QString>("replacing");
        QTest::addColumn<QString>("comments");
        const QString claim = QStringLiteral("Starting 2.1.02");
        // The claim's note, found at the start of the comments, is swapped for the outcome,
        // keeping what followed it: "Starting 2.1.02;  mine" becomes "Ran 2.1.02;  mine".
        QTest::newRow("the claim alone") << QVariant(claim) << claim << "Ran 2.1.02";
        QTest::newRow("the claim before the user's")
            << QVariant(claim + ";  mine") << claim << "Ran 2.1.02;  mine";
        // With the claim gone, the outcome goes in front with the separator.
        QTest::newRow("the claim gone") << QVariant("mine") << claim << "Ran 2.1.02;  mine";
        QTest::newRow("the claim with a line written after it")
            << QVariant(claim + "\r\nbackup: 3 files") << claim << "Ran 2.1.02\r\nbackup: 3 files";
        QTest::newRow("the claim with words written after it")
            << QVariant(claim + " (laptop)") << claim << "Ran 2.1.02 (laptop)";
        // A claim run straight into more text ("Starting 2.1.020") is not taken as the note, so
        // the outcome is put in front of all of it.
        QTest::newRow("the claim run on")
            << QVariant(claim + "0") << claim << "Ran 2.1.02;  Starting 2.1.020";
        // Empty and NULL comments both end as the outcome alone, with no separator.
        QTest::newRow("emptied") << QVariant("") << claim << "Ran 2.1.02";
        QTest::newRow("cleared") << QVariant() << claim << "Ran 2.1.02";
        // With no note to replace, the outcome goes in front even of a claim's text.
        QTest::newRow("nothing to replace")
            << QVariant(claim) << QString() << "Ran 2.1.02;  Starting 2.1.02";
    }
    void outcomeShouldReplaceTheClaimsNoteAsTheCommentsAreThen()
    {
        QFETCH(QVariant, commentsThen);
        QFETCH(QString, replacing);
        QFETCH(QString, comments);
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        // RunYN false and Comments "as read"; the store depends only on RunYN, which nothing
        // changes.
        other.addCommand(QStringLiteral("a"), QStringLiteral("/bin/true"), QDate(2002, 1, 2),
                         QTime(15, 0), false, QStringLiteral("as read"));
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        rs->edit();
        rs->dependOn({QStringLiteral("RunYN")});
        // The fourth argument is the note to replace, compared against Comments as stored at the
        // update, not as read.
        rs->putInFront(QStringLiteral("Comments"), QStringLiteral("Ran 2.1.02"),
                       QStringLiteral(";  "), replacing);
        // Bound as a parameter, so the invalid QVariant stores NULL and "" stores empty text.
        QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET Comments = ?"), {commentsThen}));
        QCOMPARE(failureOf([&] { rs->update(); }), std::nullopt);
        QCOMPARE(other.scalar(QStringLiteral("SELECT Comments FROM Table1")).toString(), comments);
    }

    // Writes by the other program to other rows, and rows it adds, must not make this set's update
    // or moves fail.
    void anotherProgramWritingWhileTheSetIsOpenShouldNeverFail()
    {
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("a"), {}, {}, {});
        other.addCommand(QStringLiteral("b"), {}, {}, {});
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        (void)rs->value(QStringLiteral("cmdName"));
        rs->edit();
        // Changes "b" and adds "c" while "a" has a pending edit.
        QVERIFY2(other.exec(QStringLiteral("UPDATE Table1 SET cmdDesc = 'theirs' WHERE cmdName = "
                                           "'b'")),
                 qPrintable(other.error));
        QVERIFY2(other.exec(QStringLiteral("INSERT INTO Table1 (cmdName) VALUES ('c')")),
                 qPrintable(other.error));
        rs->setValue(QStringLiteral("cmdDesc"), QStringLiteral("ours"));
        // Only row "a" was edited and no one else touched it, so the update goes through.
        rs->update();
        rs->moveNext();
        // Moving onto "b" shows the other program's stored change.
        QCOMPARE(rs->value(QStringLiteral("cmdDesc")).toString(), QStringLiteral("theirs"));
        QVERIFY2(other.exec(QStringLiteral("DELETE FROM Table1 WHERE cmdName = 'c'")),
                 qPrintable(other.error));
        // The file holds both programs' changes side by side.
        QCOMPARE(other.rows(QStringLiteral("SELECT cmdName, cmdDesc FROM Table1 ORDER BY ID")),
                 (QList<QVariantList>{{QStringLiteral("a"), QStringLiteral("ours")},
                                      {QStringLiteral("b"), QStringLiteral("theirs")}}));
    }

    void queryShouldGiveTheRowsItsConditionNames()
    {
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("a"), {}, {}, {}, true);
        other.addCommand(QStringLiteral("b"), {}, {}, {}, false);
        other.addCommand(QStringLiteral("c"), {}, {}, {}, true);
        // The query text uses brackets around names, ! between table and column, True, a trailing
        // semicolon, and mixed case and spacing; it must select exactly the rows with RunYN true,
        // here a and c.
        auto rs = RecordSet::openQuery(
            db, QStringLiteral("Select  *  From [table1]  Where  ([table1]![runyn] = True) ;"));
        QCOMPARE(namesOf(*rs), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        // The doubled quote stands for one quote inside the literal; no row has that name, so the
        // set is empty.
        auto none = RecordSet::openQuery(
            db, QStringLiteral("Select * From [Table1] Where ([Table1]![cmdName] = 'z''s')"));
        QVERIFY(none->eof() && none->bof());
    }

    // The list's one read: the set's rows as stored now, each value as
    // value() gives it, in a schedule made by hand that holds what our own
    // would refuse.
    void readAllShouldGiveTheSetsRowsAsValueReadsThem()
    {
        // The table is made by hand without the schedule's defaults, so it can hold values a
        // schedule's own writes would refuse.
        OtherProgram other(m_path);
        QVERIFY(other.exec(QStringLiteral(
            "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, "
            "cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)")));
        // Each row is RunYN, cmdName, cmdDate, cmdTime: empty text, a text RunYN with a
        // slash-separated date, NULLs, and two ISO rows.
        const QList<QVariantList> stored = {
            {1, QStringLiteral("empty date"), QString(""), QString("")},
            {QStringLiteral("7"), QStringLiteral("gone"), QStringLiteral("1/5/2002"), QVariant()},
            {0, QStringLiteral("no date"), QVariant(), QVariant()},
            {1, QStringLiteral("ours"), QStringLiteral("2002-01-05"), QStringLiteral("14:05:07")},
            {1, QStringLiteral("ours again"), QStringLiteral("2002-01-05"),
             QStringLiteral("14:05:07")},
        };
        for (const QVariantList &row : stored)
            QVERIFY(other.exec(QStringLiteral("INSERT INTO Table1 (RunYN, cmdName, cmdDate, "
                                              "cmdTime) VALUES (?, ?, ?, ?)"),
                               row));
        // Opened after the rows are in place, so the set knows all five.
        auto db = Database::open(m_path);
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        // One row is deleted and another added after opening: the first must be left out of the
        // read and the second must not appear.
        QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE cmdName = 'gone'")));
        other.addCommand(QStringLiteral("added since"), QStringLiteral("x"), {}, {});

        const QList<QVariantList> all = rs->readAll();

        QList<QVariantList> expected;
        // The expected rows come from walking the set and calling value() for each column; the
        // deleted row raises RowDeleted there and is skipped, which readAll must match.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QVariantList row;
            try {
                for (const QString &column : rs->columnNames())
                    row.push_back(rs->value(column));
            } catch (const ScheduleError &error) {
                QCOMPARE(error.kind(), ScheduleError::RowDeleted);
                continue;
            }
            expected.push_back(row);
        }
        // Five rows at opening less the one deleted since gives 4; the row added since is not
        // counted.
        QCOMPARE(all.size(), stored.size() - 1);
        QCOMPARE(all, expected);
        // NULL stays NULL, and empty text stays text, after a date read before.
        const int date = static_cast<int>(rs->columnNames().indexOf(QStringLiteral("cmdDate")));
        // With "gone" left out, index 0 is "empty date", 1 is "no date" and 2 is the first "ours"
        // row.
        QCOMPARE(all.at(0).at(date), QVariant(QString("")));
        QVERIFY(!all.at(1).at(date).isValid());
        QCOMPARE(all.at(2).at(date), QVariant(QDate(2002, 1, 5)));
    }

    // The list's reads as it scrolls: the rows at the places asked for, each
    // as value() reads it there, a row deleted since the opening as none.
    void readRowsShouldGiveTheRowsAtThePlacesAsked_data()
    {
        // first is the place in the set to start at, count how many places to read.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("every row") << 0 << 5;
        // Places 1 to 3, where place 2 is the row deleted after opening.
        QTest::newRow("over the deleted row") << 1 << 3;
        // Places 3 to 12 clip to places 3 and 4, the last two.
        QTest::newRow("past the end") << 3 << 10;
        // Places -2 to 0 leave only place 0.
        QTest::newRow("from before the start") << -2 << 3;
        // Starting at place 5 of a five-row set gives nothing.
        QTest::newRow("beyond the end") << 5 << 2;
    }
    void readRowsShouldGiveTheRowsAtThePlacesAsked()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        // Five rows on 1 to 5 January, odd rows with RunYN true, and row 3 with NULL Comments.
        for (int n = 1; n <= 5; ++n)
            other.addCommand(QStringLiteral("row %1").arg(n), QStringLiteral("x"),
                             QDate(2002, 1, n), QTime(n, 5, 7), n % 2 == 1,
                             n == 3 ? QString() : QStringLiteral("note %1").arg(n));
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        // The set still counts row 3 at place 2 after this delete.
        QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE cmdName = 'row 3'")));
        other.addCommand(QStringLiteral("added since"), QStringLiteral("x"), {}, {});

        const QList<QVariantList> rows = rs->readRows(first, count);

        QList<QVariantList> expected;
        int place = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++place) {
            // Places outside [first, first + count) are skipped while counting on, so the expected
            // list mirrors the window asked for.
            if (place < first || place >= first + count)
                continue;
            QVariantList row;
            try {
                for (const QString &column : rs->columnNames())
                    row.push_back(rs->value(column));
            } catch (const ScheduleError &error) {
                // Unlike readAll, a deleted row keeps its place here as an empty list.
                QCOMPARE(error.kind(), ScheduleError::RowDeleted);
                row.clear();
            }
            expected.push_back(row);
        }
        QCOMPARE(rows, expected);
    }

    // More rows than a set comes to know at a time, their ids one after
    // another or with gaps where rows were deleted: each way to a row far
    // down reaches the row stored there, a row deleted through the set
    // leaves the others in their order, and rows added after the opening
    // stay out of the set.
    void tableShouldReachEveryRowOfItsOpening_data()
    {
        // Ten rows: each of five ways, with consecutive ids and with gaps.
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("gaps");
        for (const bool gaps : {false, true}) {
            for (const char *way : {"last", "walk", "bookmark", "read", "delete"})
                QTest::addRow("%s%s", way, gaps ? ", ids with gaps" : "")
                    << QString::fromLatin1(way) << gaps;
        }
    }
    void tableShouldReachEveryRowOfItsOpening()
    {
        QFETCH(QString, way);
        QFETCH(bool, gaps);
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        // The recursive query inserts moreRowsAtATime * 2 + 5 rows named "row 1", "row 2" and so
        // on, more than two batches of what a set learns at a time.
        QVERIFY(other.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                          "FROM n WHERE i < ?) INSERT INTO Table1 (cmdName) "
                                          "SELECT 'row ' || i FROM n"),
                           {SqlRecordSet::moreRowsAtATime * 2 + 5}));
        // Gaps come from removing ids 1, every id with remainder 3 after division by 7, and ids
        // 2000 to 2100 where the ids reach that far.
        if (gaps)
            QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID % 7 = 3 OR ID = 1 OR "
                                              "ID BETWEEN 2000 AND 2100")));
        QVariantList ids;
        QStringList names;
        // The stored ids and names in id order are what every way must agree with.
        for (const QVariantList &row :
             other.rows(QStringLiteral("SELECT ID, cmdName FROM Table1 ORDER BY ID"))) {
            ids.push_back(row.at(0));
            names.push_back(row.at(1).toString());
        }
        auto rs = RecordSet::openTable(db, QStringLiteral("Table1"));
        // Added after opening, so none of the checks below may see it.
        other.addCommand(QStringLiteral("added since"), QStringLiteral("x"), {}, {});
        // Walks the whole set from the first row and collects cmdName at each place.
        const auto walked = [&rs] {
            QStringList seen;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                seen.push_back(rs->value(QStringLiteral("cmdName")).toString());
            return seen;
        };
        const int cmdName = rs->columnNames().indexOf(QStringLiteral("cmdName"));

        if (way == u"last") {
            rs->moveLast();
            QCOMPARE(rs->value(QStringLiteral("cmdName")).toString(), names.last());
        } else if (way == u"walk") {
            QCOMPARE(walked(), names);
        } else if (way == u"bookmark") {
            // setBookmark takes the row's ID here, and the set must report that row's place as the
            // last one.
            rs->setBookmark(ids.last());
            QCOMPARE(rs->value(QStringLiteral("cmdName")).toString(), names.last());
            QCOMPARE(rs->position(), int(names.size()) - 1);
        } else if (way == u"read") {
            // Asking for 10 rows from the last place yields exactly the one row left.
            const QList<QVariantList> tail = rs->readRows(int(names.size()) - 1, 10);
            QCOMPARE(tail.size(), 1);
            QCOMPARE(tail.first().at(cmdName).toString(), names.last());
            QStringList middle;
            // A window of 100 starting 50 places before moreRowsAtATime, so it crosses where the
            // first batch ends.
            for (const QVariantList &row : rs->readRows(SqlRecordSet::moreRowsAtATime - 50, 100))
                middle.push_back(row.at(cmdName).toString());
            QCOMPARE(middle, names.mid(SqlRecordSet::moreRowsAtATime - 50, 100));
        } else {
            // In the middle, first, and last but one of what is left.
            const QList<int> deleted = {int(names.size()) / 2, 0, int(names.size()) - 4};
            // Each position is taken from the list as already shortened; with 10 rows, positions
            // 5, 0 and 6 are deleted, and 6 is then the last but one of the 8 left.
            for (const int position : deleted) {
                rs->setBookmark(ids.at(position));
                // The bookmarked row must be the expected one before it is deleted.
                QCOMPARE(rs->value(QStringLiteral("cmdName")).toString(), names.at(position));
                rs->deleteCurrent();
                // The local lists shrink in step with the set, so the walk must match them
                // afterwards.
                ids.removeAt(position);
                names.removeAt(position);
            }
            QCOMPARE(walked(), names);
        }
        // The count matches the rows known at opening less the deleted ones, with the row added
        // since left out.
        QCOMPARE(rs->recordCount(), int(names.size()));
    }

    void querySetShouldEditTheRowAsStoredNow()
    {
        auto db = Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("a"), {}, {}, {}, true, QStringLiteral("old"));
        // Same query text as queryShouldGiveTheRowsItsConditionNames; "a" has RunYN true, so the
        // set holds it.
        auto rs = RecordSet::openQuery(
            db, QStringLiteral("Select  *  From [table1]  Where  ([table1]![runyn] = True) ;"));
        QCOMPARE(rs->value(QStringLiteral("Comments")).toString(), QStringLiteral("old"));
        // Comments changes after the set first read it.
        QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET Comments = 'theirs'")));
        // Starting an edit rereads the row, so the edit starts from the stored "theirs" and the
        // update below raises no RowChanged.
        rs->edit();
        QCOMPARE(rs->value(QStringLiteral("Comments")).toString(), QStringLiteral("theirs"));
        rs->setValue(QStringLiteral("Comments"), QStringLiteral("ours;  theirs"));
        rs->update();
        QCOMPARE(other.scalar(QStringLiteral("SELECT Comments FROM Table1")).toString(),
                 QStringLiteral("ours;  theirs"));
        // After the update the set shows the value it stored.
        QCOMPARE(rs->value(QStringLiteral("Comments")).toString(), QStringLiteral("ours;  theirs"));
    }

private:
    // The folder the schedule is made in, with no schedule in it yet.
    std::unique_ptr<OtherProgram> m_folder;
    // File the current slot opens as its schedule; init() sets it to the empty folder's path.
    QString m_path;
};

// Runs the slots with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(RecordSetTest)
#include "tst_recordset.moc"
