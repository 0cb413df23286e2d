#pragma once

#include "Database.h"

#include <QDate>
#include <QMap>
#include <QPair>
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

// Schedules of `rows` rows of which the last 10 are pending and not yet due
// (tomorrow); each is built once per run, in a temporary folder.
inline QString scheduleWithRows(qint64 rows, Made made = Made::ByProgram)
{
    static QTemporaryDir dir;
    static QMap<QPair<qint64, int>, QString> built;
    const QPair<qint64, int> key(rows, static_cast<int>(made));
    if (built.contains(key))
        return built.value(key);
    const QString path =
        dir.filePath(QStringLiteral("Clock-%1-%2.mdb").arg(rows).arg(static_cast<int>(made)));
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
        const QString insert = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDate, cmdTime, Comments) "
            "SELECT ?, 'command ' || i, '/usr/bin/true', ?, '12:00:00', 'Ran before' FROM n");
        run(QStringLiteral("BEGIN"));
        run(insert, {rows - pending, 0, QStringLiteral("2001-01-01")});
        run(insert, {pending, 1, tomorrow});
        run(QStringLiteral("COMMIT"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    built.insert(key, path);
    return path;
}
