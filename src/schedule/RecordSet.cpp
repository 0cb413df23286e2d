/*
 * Builds record sets over a schedule: a whole table read afresh on each visit, a parsed row
 * selection read once at opening, or any other statement run here and handed over as an executed
 * query. Delete statements are refused, since they give no rows.
 */
#include "schedule/RecordSet.h"

#include "schedule/Database.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleStatement.h"
#include "schedule/SqlRecordSet.h"

#include <QSqlError>
#include <QSqlQuery>

std::unique_ptr<RecordSet> RecordSet::openTable(std::shared_ptr<Database> db, const QString &table)
{
    // The editor shows what is stored at the moment it looks.
    return std::make_unique<SqlRecordSet>(std::move(db), table, QString(), QVariantList(),
                                          SqlRecordSet::Reading::EachVisit);
}

std::unique_ptr<RecordSet> RecordSet::openQuery(std::shared_ptr<Database> db,
                                                const QString &statement)
{
    const ScheduleStatement st = ScheduleStatement::parse(statement);
    // A plain row selection keeps its table, WHERE text and bound values, so the set reads its
    // rows at opening.
    if (st.kind() == ScheduleStatement::Kind::SelectRows)
        return std::make_unique<SqlRecordSet>(std::move(db), st.table(), st.whereSql(), st.values(),
                                              SqlRecordSet::Reading::AtOpening);
    if (st.kind() == ScheduleStatement::Kind::Delete)
        throw ScheduleError(ScheduleError::BadStatement,
                            QStringLiteral("The statement \"%1\" gives no rows.").arg(statement));
    QSqlQuery q(db->connection());
    q.setForwardOnly(true);
    bool ok = q.prepare(st.sql());
    if (ok) {
        for (const QVariant &v : st.values())
            q.addBindValue(v);
        ok = q.exec();
    }
    // A failed prepare or run throws with the driver's error, named by the statement as the user
    // wrote it.
    if (!ok)
        throw Database::failure(QStringLiteral("The schedule cannot run \"%1\"").arg(statement),
                                q.lastError());
    return std::make_unique<SqlRecordSet>(std::move(db), q);
}
