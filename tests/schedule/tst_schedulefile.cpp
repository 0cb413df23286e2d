#include "schedule/Database.h"
#include "schedule/RecordSet.h"
#include "schedule/ScheduleError.h"
#include "support/OtherProgram.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {
constexpr qint64 ours = 0x43484D57;
const QString handMadeTable = QStringLiteral(
    "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, cmdText TEXT, "
    "cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)");

// A large store into the table named.
QString halfDoneRowsInto(const QString &table)
{
    return QStringLiteral("INSERT INTO %1 (cmdName, Comments) WITH RECURSIVE n(i) AS (SELECT 1 "
                          "UNION ALL SELECT i + 1 FROM n WHERE i < 400) SELECT 'half done', "
                          "hex(randomblob(600)) FROM n")
        .arg(table);
}

QString journalOf(const QString &path)
{
    return path + QStringLiteral("-journal");
}

// The schedule and its journal as a writer leaves them when it is killed in
// the middle of a large store: the journal holds the pages as they were, the
// file some of the new ones. The writer works on `from`; the state is copied
// to `to` while its transaction is open, so no lock stands beside the copy.
void crashMidStore(const QString &from, const QString &to,
                   const QStringList &store = {halfDoneRowsInto(QStringLiteral("Table1"))})
{
    OtherProgram writer(from);
    // A small cache makes the store spill its pages into the file early.
    QVERIFY(writer.exec(QStringLiteral("PRAGMA cache_size = 2")));
    QVERIFY(writer.exec(QStringLiteral("BEGIN")));
    for (const QString &statement : store)
        QVERIFY2(writer.exec(statement), qPrintable(writer.error));
    QVERIFY(QFileInfo(journalOf(from)).size() > 0);
    QVERIFY(QFile::copy(from, to));
    QVERIFY(QFile::copy(journalOf(from), journalOf(to)));
    QVERIFY(writer.exec(QStringLiteral("ROLLBACK")));
}

QString rowsText(const QString &path)
{
    OtherProgram reader(path);
    QStringList rows;
    for (const QVariantList &row :
         reader.rows(QStringLiteral("SELECT ID, cmdName, Comments FROM Table1 ORDER BY ID"))) {
        QStringList values;
        for (const QVariant &v : row)
            values << v.toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

std::optional<ScheduleError::Kind> failureOf(const std::function<void()> &call,
                                             QString *description = nullptr)
{
    try {
        call();
    } catch (const ScheduleError &e) {
        if (description)
            *description = e.description();
        return e.kind();
    }
    return std::nullopt;
}
} // namespace

// Whose file Clock.mdb is, what is left of it after a crash, and that a store
// is either made or reported.
class ScheduleFileTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_liveFolder = std::make_unique<OtherProgram>(OtherProgram::EmptyFolder{});
        m_crashedFolder = std::make_unique<OtherProgram>(OtherProgram::EmptyFolder{});
        m_live = m_liveFolder->path();
        m_crashed = m_crashedFolder->path();
    }
    void cleanup()
    {
        m_liveFolder.reset();
        m_crashedFolder.reset();
    }

    // A crash of any writer, ours or another program, leaves a hot journal:
    // the next opening rolls it back and uses the schedule as it was.
    // What decides whether a file made by hand is a schedule is the file as
    // it was before the crash, not the pages the writer had already written.
    void scheduleLeftWithAHotJournalShouldBeRecoveredAndUsed_data()
    {
        QTest::addColumn<bool>("handMade");
        QTest::addColumn<QStringList>("makerAlsoDid");
        QTest::addColumn<QStringList>("cutShort");
        const QStringList rows = {halfDoneRowsInto(QStringLiteral("Table1"))};
        QTest::newRow("made by the program") << false << QStringList() << rows;
        QTest::newRow("made by hand") << true << QStringList() << rows;
        // Small pages spread the list of tables over several, and the one
        // naming Table1 reaches the file before the crash.
        QTest::newRow("made by hand, Table1 renamed when the writer was killed")
            << true
            << QStringList{QStringLiteral("PRAGMA page_size = 512"),
                           QStringLiteral("CREATE TABLE Notes (a TEXT, b TEXT, c TEXT, d TEXT, e "
                                          "TEXT, f TEXT, g TEXT, h TEXT, i TEXT)"),
                           QStringLiteral("CREATE TABLE People (a TEXT, b TEXT, c TEXT, d TEXT, "
                                          "e TEXT, f TEXT, g TEXT, h TEXT, i TEXT)")}
            << QStringList{QStringLiteral("ALTER TABLE Table1 RENAME TO Table1_old"),
                           halfDoneRowsInto(QStringLiteral("Table1_old"))};
    }
    void scheduleLeftWithAHotJournalShouldBeRecoveredAndUsed()
    {
        QFETCH(bool, handMade);
        QFETCH(QStringList, makerAlsoDid);
        QFETCH(QStringList, cutShort);
        if (handMade) {
            OtherProgram maker(m_live);
            for (const QString &statement : makerAlsoDid)
                QVERIFY2(maker.exec(statement), qPrintable(maker.error));
            QVERIFY(maker.exec(handMadeTable));
        } else {
            (void)Database::open(m_live);
        }
        {
            OtherProgram other(m_live);
            other.addCommand(QStringLiteral("kept"), QStringLiteral("/bin/true"), {}, {}, true,
                             QStringLiteral("before the crash"));
        }
        const QString before = rowsText(m_live);
        crashMidStore(m_live, m_crashed, cutShort);

        QString why;
        std::shared_ptr<Database> db;
        const auto failure = failureOf([&] { db = Database::open(m_crashed); }, &why);
        QVERIFY2(!failure, qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        auto rows = RecordSet::openTable(db, QStringLiteral("Table1"));
        QCOMPARE(rows->value(QStringLiteral("cmdName")).toString(), QStringLiteral("kept"));
        rows->moveLast();
        QCOMPARE(rows->recordCount(), 1);
        rows.reset();
        db.reset();
        QCOMPARE(rowsText(m_crashed), before);
        QVERIFY(!QFileInfo::exists(journalOf(m_crashed)));
        OtherProgram check(m_crashed);
        QCOMPARE(check.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
    }

    // A stranger's database caught in the same state is not ours to roll
    // back: it and its journal stay byte for byte as they are.
    void strangersFileWithAHotJournalShouldBeLeftAsItIs_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("applicationId");
        QTest::addColumn<QString>("why");
        QTest::newRow("another Table1")
            << "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, name TEXT, RunYN INTEGER, price "
               "REAL, cmdName TEXT, Comments TEXT)"
            << qint64(0) << "has no column cmdText, cmdDesc, cmdDate, cmdTime";
        QTest::newRow("another program's id")
            << handMadeTable << qint64(0x4F524452) << "belongs to another program";
    }
    void strangersFileWithAHotJournalShouldBeLeftAsItIs()
    {
        QFETCH(QString, table);
        QFETCH(qint64, applicationId);
        QFETCH(QString, why);
        {
            OtherProgram maker(m_live);
            QVERIFY(maker.exec(table));
            QVERIFY(maker.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId)));
            QVERIFY(maker.exec(QStringLiteral("INSERT INTO Table1 (cmdName) VALUES ('theirs')")));
        }
        crashMidStore(m_live, m_crashed);
        const QByteArray file = fileBytes(m_crashed);
        const QByteArray journal = fileBytes(journalOf(m_crashed));
        QString description;
        QCOMPARE(failureOf([&] { (void)Database::open(m_crashed); }, &description),
                 ScheduleError::NotASchedule);
        QVERIFY2(description.contains(why), qPrintable(description));
        QCOMPARE(fileBytes(m_crashed), file);
        QCOMPARE(fileBytes(journalOf(m_crashed)), journal);
        QCOMPARE(QDir(m_crashedFolder->folder()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("Clock.mdb"), QStringLiteral("Clock.mdb-journal")}));
    }

    // The pending-rows index cannot be added to a hand-made schedule: its
    // commit is refused while another program reads, or its making fails
    // because one of the user's tables has its name. Either way it is rolled
    // back, and the program's own stores afterwards are made at once, not
    // held in a transaction that never ends.
    void pendingIndexNotAddedShouldLeaveNoTransactionOpen_data()
    {
        QTest::addColumn<bool>("readerDuringOpening");
        QTest::addColumn<QString>("usersTable");
        QTest::newRow("commit refused while another program reads") << true << QString();
        QTest::newRow("a table of the user's has the index's name")
            << false << "CREATE TABLE Table1_Due (note TEXT)";
    }
    void pendingIndexNotAddedShouldLeaveNoTransactionOpen()
    {
        QFETCH(bool, readerDuringOpening);
        QFETCH(QString, usersTable);
        {
            OtherProgram maker(m_live);
            QVERIFY(maker.exec(handMadeTable));
            if (!usersTable.isEmpty())
                QVERIFY(maker.exec(usersTable));
            maker.addCommand(QStringLiteral("a"), {}, {}, {});
        }
        auto reader = std::make_unique<OtherProgram>(m_live);
        if (readerDuringOpening) {
            QVERIFY(reader->exec(QStringLiteral("BEGIN")));
            QCOMPARE(reader->scalar(QStringLiteral("SELECT count(*) FROM Table1")).toInt(), 1);
        }
        auto db = Database::open(m_live, std::chrono::milliseconds(50));
        if (readerDuringOpening)
            QVERIFY(reader->exec(QStringLiteral("COMMIT")));
        reader.reset();

        auto rows = RecordSet::openTable(db, QStringLiteral("Table1"));
        rows->addNew();
        rows->setValue(QStringLiteral("cmdName"), QStringLiteral("stored"));
        rows->update();
        OtherProgram other(m_live);
        QVERIFY2(other.exec(QStringLiteral("INSERT INTO Table1 (cmdName) VALUES ('theirs')")),
                 qPrintable(other.error));
        QCOMPARE(other.rows(QStringLiteral("SELECT cmdName FROM Table1 ORDER BY ID")),
                 (QList<QVariantList>{{QStringLiteral("a")},
                                      {QStringLiteral("stored")},
                                      {QStringLiteral("theirs")}}));
    }

    // A name that is not a file of ours to make, read or write is refused
    // with the reason, and nothing is made or written anywhere.
    void nameThatIsNoFileShouldBeRefusedWithItsReason_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ScheduleError::Kind>("failure");
        QTest::addColumn<QString>("why");
        QTest::newRow("folder") << "folder" << ScheduleError::NotASchedule << "it is a folder";
#ifdef Q_OS_UNIX
        QTest::newRow("pipe") << "fifo" << ScheduleError::NotASchedule << "not an ordinary file";
        QTest::newRow("dangling link")
            << "link" << ScheduleError::NotASchedule << "which does not exist";
        QTest::newRow("link to an empty file")
            << "empty link" << ScheduleError::NotASchedule << "no schedule is made at the end";
        QTest::newRow("journal is a link")
            << "journal link" << ScheduleError::CannotWrite << "is a link";
        // SQLite keeps the journal beside the file the link leads to.
        QTest::newRow("journal beside a linked schedule's file is a link")
            << "linked journal link" << ScheduleError::CannotWrite << "is a link";
#endif
    }
    void nameThatIsNoFileShouldBeRefusedWithItsReason()
    {
        QFETCH(QString, kind);
        QFETCH(ScheduleError::Kind, failure);
        QFETCH(QString, why);
        const QString target = m_liveFolder->filePath(QStringLiteral("elsewhere.mdb"));
        if (kind == u"folder") {
            QVERIFY(QDir().mkpath(m_live));
        } else if (kind == u"link") {
            QVERIFY(QFile::link(target, m_live));
        } else if (kind == u"empty link") {
            QFile empty(target);
            QVERIFY(empty.open(QIODevice::WriteOnly));
            empty.close();
            QVERIFY(QFile::link(target, m_live));
        } else if (kind == u"journal link") {
            (void)Database::open(m_live);
            QVERIFY(QFile::link(target, journalOf(m_live)));
        } else if (kind == u"linked journal link") {
            const QString file = m_liveFolder->filePath(QStringLiteral("real.mdb"));
            (void)Database::open(file);
            QVERIFY(QFile::link(file, m_live));
            QVERIFY(QFile::link(target, journalOf(file)));
        } else {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(m_live).constData(), 0600), 0);
#endif
        }
        const QStringList before =
            QDir(m_liveFolder->folder()).entryList(QDir::AllEntries | QDir::System);
        const qint64 targetSize = QFileInfo(target).size();
        const QByteArray schedule = QFileInfo(m_live).isFile() ? fileBytes(m_live) : QByteArray();
        QString description;
        QCOMPARE(failureOf([&] { (void)Database::open(m_live); }, &description), failure);
        QVERIFY2(description.contains(why), qPrintable(description));
        if (kind != u"folder")
            QVERIFY2(!description.contains(QStringLiteral("folder")), qPrintable(description));
        QCOMPARE(QFileInfo(target).size(), targetSize);
        QCOMPARE(QDir(m_liveFolder->folder()).entryList(QDir::AllEntries | QDir::System), before);
        if (QFileInfo(m_live).isFile())
            QCOMPARE(fileBytes(m_live), schedule);
    }

#ifdef Q_OS_UNIX
    // No room for the first bytes of a new schedule (a full disk, here a
    // limit on the size of the files the test writes): the opening fails and
    // leaves no empty file behind, which would look like a schedule to make.
    void scheduleThatCannotBeMadeShouldLeaveNoFileBehind()
    {
        struct rlimit old
        {
        };
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = old;
        none.rlim_cur = 0;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &none), 0);
        QString description;
        const auto failure = failureOf([&] { (void)Database::open(m_live); }, &description);
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldSignal);
        QVERIFY2(failure == ScheduleError::CannotWrite || failure == ScheduleError::CannotOpen,
                 qPrintable(description));
        QVERIFY(description.contains(QStringLiteral("cannot be created")));
        QCOMPARE(QDir(m_liveFolder->folder()).entryList(QDir::Files), QStringList());
    }
#endif

private:
    // Where the schedule lives, and where a copy of it is left as a crash
    // leaves it; no schedule is in either yet.
    std::unique_ptr<OtherProgram> m_liveFolder;
    std::unique_ptr<OtherProgram> m_crashedFolder;
    QString m_live;
    QString m_crashed;
};

QTEST_GUILESS_MAIN(ScheduleFileTest)
#include "tst_schedulefile.moc"
