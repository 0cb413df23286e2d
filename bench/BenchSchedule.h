#pragma once

#include "Database.h"

#include <QDate>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// Schedules of `rows` rows of which the last 10 are pending and not yet due
// (tomorrow); each is built once per run, in a temporary folder.
inline QString scheduleWithRows(qint64 rows)
{
    static QTemporaryDir dir;
    static QMap<qint64, QString> built;
    if (built.contains(rows))
        return built.value(rows);
    const QString path = dir.filePath(QStringLiteral("Clock-%1.mdb").arg(rows));
    {
        auto db = Database::open(path);
        QSqlQuery q(db->connection());
        const auto run = [&q](const QString &sql, const QVariantList &values = {}) {
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            if (!q.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                std::exit(1);
            }
        };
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
    }
    built.insert(rows, path);
    return path;
}
