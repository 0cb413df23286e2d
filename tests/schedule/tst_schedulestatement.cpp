/*
 * Checks that ScheduleStatement::parse reads a Where condition nested up to MaxNesting pairs of
 * parentheses and refuses anything deeper with a BadStatement error whose description ends by
 * naming the limit. nested() builds the text for both the accepted and the refused rows, so the
 * two tests meet exactly at the limit.
 */
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleStatement.h"

#include <QTest>

namespace {
// A condition inside `depth` pairs of parentheses.
QString nested(int depth)
{
    // For depth 2 this gives "Select * From [Table1] Where (([Table1]![ID] = 7)) ;", the same
    // condition wrapped depth times.
    return QStringLiteral("Select * From [Table1] Where ") + QString(depth, u'(') +
           QStringLiteral("[Table1]![ID] = 7") + QString(depth, u')') + QStringLiteral(" ;");
}
} // namespace

class ScheduleStatementTest : public QObject
{
    Q_OBJECT
private slots:
    void nestingUpToTheLimitShouldBeRead_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("one level") << 1;
        // The boundary itself must still parse; the refusing test starts at MaxNesting + 1.
        QTest::newRow("at the limit") << ScheduleStatement::MaxNesting;
    }
    void nestingUpToTheLimitShouldBeRead()
    {
        QFETCH(int, depth);
        const auto statement = ScheduleStatement::parse(nested(depth));
        // The bracketed name becomes double-quoted identifiers, the literal 7 becomes a
        // placeholder and moves into values(), and every parenthesis given is kept.
        QCOMPARE(statement.whereSql(), QStringLiteral(" WHERE ") + QString(depth, u'(') +
                                           QStringLiteral("\"Table1\".\"ID\" = ?") +
                                           QString(depth, u')'));
        QCOMPARE(statement.values(), QVariantList{7});
    }

    // A hostile text deep enough to exhaust the stack is refused, saying why.
    void nestingPastTheLimitShouldBeRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one past the limit") << nested(ScheduleStatement::MaxNesting + 1);
        QTest::newRow("a hundred thousand levels") << nested(100'000);
        // Never closed: the nesting must be refused as it goes deeper, before the missing closing
        // parentheses are reached.
        QTest::newRow("unclosed") << QStringLiteral("Delete From t Where ") +
                                         QString(100'000, u'(');
        // Nesting reached through a Not before each parenthesis counts toward the same limit.
        QTest::newRow("behind Not")
            << QStringLiteral("Delete From t Where ") + QStringLiteral("Not (").repeated(100'000);
    }
    void nestingPastTheLimitShouldBeRefused()
    {
        QFETCH(QString, text);
        try {
            (void)ScheduleStatement::parse(text);
            QFAIL("a statement nested past the limit was read");
        } catch (const ScheduleError &error) {
            QCOMPARE(error.kind(), ScheduleError::BadStatement);
            // Only the ending is fixed, so the text before it may name the statement; on failure
            // the last 80 characters are shown.
            QVERIFY2(error.description().endsWith(
                         QStringLiteral(": its parentheses nest deeper than %1 levels.")
                             .arg(ScheduleStatement::MaxNesting)),
                     qPrintable(error.description().right(80)));
        }
    }
};

QTEST_GUILESS_MAIN(ScheduleStatementTest)
#include "tst_schedulestatement.moc"
