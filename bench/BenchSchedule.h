#pragma once

#include "schedule/Database.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// How the schedule's table came to be.
enum class Made : int {
    // Created by the program: with its index for pending rows.
    ByProgram = 0,
    // Created by hand with sqlite3: Table1 alone, no index.
    ByHand = 1,
};

// What the schedule's other rows are: run long ago, or pending but not yet
// due (tomorrow), which the runner must not read every second either.
enum class Rows : int {
    Run = 0,
    Waiting = 1,
    // A tenth of the rows repeat every day, pending for tomorrow; the rest
    // have run. The rows that come due in turn repeat too.
    Repeating = 2,
};

// The first of the rows that come due one a second (see scheduleWithRows).
inline QDateTime firstDueInTurn()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

// Schedules of `rows` rows, each built once per run in a temporary folder:
// the last 10 pending and not yet due (tomorrow), the others as `kind` says,
// and after them `dueInTurn` pending rows that come due one a second from
// firstDueInTurn() on.
inline QString scheduleWithRows(qint64 rows, Made made = Made::ByProgram, Rows kind = Rows::Run,
                                qint64 dueInTurn = 0)
{
    static QTemporaryDir dir;
    static QMap<QString, QString> built;
    const QString key = QStringLiteral("Clock-%1-%2-%3-%4")
                            .arg(rows)
                            .arg(static_cast<int>(made))
                            .arg(static_cast<int>(kind))
                            .arg(dueInTurn);
    if (built.contains(key))
        return built.value(key);
    const QString path = dir.filePath(key + QStringLiteral(".mdb"));
    const QString connection = QStringLiteral("bench-builder");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            std::exit(1);
        }
        QSqlQuery q(db);
        const auto run = [&q](const QString &sql, const QVariantList &values = {}) {
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            if (!q.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                std::exit(1);
            }
        };
        if (made == Made::ByProgram)
            (void)Database::open(path);
        else
            run(QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, "
                               "cmdName TEXT, cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, "
                               "cmdTime TEXT, Comments TEXT)"));
        constexpr qint64 pending = 10;
        const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
        const bool repeating = kind == Rows::Repeating;
        // Only the program's own table has the Repeat column.
        const QString repeatColumn =
            made == Made::ByProgram ? QStringLiteral(", Repeat") : QString();
        const QString insert =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < ?) INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDate, cmdTime, "
                           "Comments%1) SELECT ?, 'command ' || i, '/usr/bin/true', ?, '12:00:00', "
                           "'Ran before'%2 FROM n")
                .arg(repeatColumn, repeatColumn.isEmpty() ? QString() : QStringLiteral(", ?"));
        const auto rule = [&repeatColumn](bool repeats) {
            return repeatColumn.isEmpty()
                       ? QVariantList{}
                       : QVariantList{repeats ? QVariant(QStringLiteral("FREQ=DAILY"))
                                              : QVariant()};
        };
        run(QStringLiteral("BEGIN"));
        const qint64 repeatingRows = repeating ? rows / 10 : 0;
        if (rows > pending + repeatingRows)
            run(insert,
                QVariantList{rows - pending - repeatingRows, kind == Rows::Waiting ? 1 : 0,
                             kind == Rows::Waiting ? tomorrow : QStringLiteral("2001-01-01")} +
                    rule(false));
        if (repeatingRows > 0)
            run(insert, QVariantList{repeatingRows, 1, tomorrow} + rule(true));
        run(insert, QVariantList{pending, 1, tomorrow} + rule(false));
        if (dueInTurn > 0)
            run(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - "
                    "1) "
                    "INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDate, cmdTime%1) "
                    "SELECT 1, 'in turn ' || i, '/usr/bin/true', ?, time(i, 'unixepoch')%2 FROM n")
                    .arg(repeatColumn, repeatColumn.isEmpty() ? QString() : QStringLiteral(", ?")),
                QVariantList{dueInTurn, firstDueInTurn().date().toString(Qt::ISODate)} +
                    rule(repeating));
        run(QStringLiteral("COMMIT"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    built.insert(key, path);
    return path;
}

// Runs one statement on the schedule at `path` through a connection of its
// own, as another program would; false, with the reason on stderr, when the
// statement fails. A query's first value goes to `first` where one is given.
inline bool runOnSchedule(const QString &path, const QString &sql, const QVariantList &values = {},
                          QVariant *first = nullptr)
{
    const QString connection = QStringLiteral("bench-other-statement");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.prepare(sql)) {
            for (const QVariant &v : values)
                q.addBindValue(v);
            done = q.exec();
            if (done && first)
                *first = q.next() ? q.value(0) : QVariant();
        }
        if (!done)
            std::fprintf(stderr, "%s %s\n", qPrintable(db.lastError().text()),
                         qPrintable(q.lastError().text()));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return done;
}

// Puts the `dueInTurn` rows of a schedule from scheduleWithRows back as they
// were built: pending, on their day, without a note. A run that launched them
// leaves them run, or moved to the next day where they repeat, and the next
// run of the same schedule would find nothing due.
inline void dueInTurnPendingAgain(const QString &path, qint64 dueInTurn)
{
    if (!runOnSchedule(path,
                       QStringLiteral("UPDATE Table1 SET RunYN = 1, Comments = NULL, cmdDate = ? "
                                      "WHERE rowid > (SELECT max(rowid) FROM Table1) - ?"),
                       {firstDueInTurn().date().toString(Qt::ISODate), dueInTurn}))
        std::exit(1);
}
