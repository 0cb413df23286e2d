// A repeat rule may come from another program writing the schedule: any text
// is read or refused, never crashes, and a rule that is read never moves a
// row to a moment that has already come, unless the row is far behind.
#include "schedule/RepeatRule.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool holds)
{
    if (!holds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes pick how far the start lies behind now.
    const int daysBehind = data[0];
    const int secondsBehind = data[1] * 337;
    const QString rule = QString::fromUtf8(reinterpret_cast<const char *>(data + 2),
                                           static_cast<qsizetype>(size - 2));
    const QDateTime now(QDate(2026, 3, 29), QTime(2, 30, 15));
    const QDateTime start = now.addDays(-daysBehind).addSecs(-secondsBehind);
    (void)RepeatRule::isReadable(rule);
    const RepeatRule::Step step = RepeatRule::step(rule, start.date(), start.time(), now);
    using Kind = RepeatRule::Step::Kind;
    if (step.kind == Kind::NotYet || (step.kind == Kind::Due && !step.ended)) {
        check(step.date.isValid() && step.time.isValid());
        check(step.date > now.date() || (step.date == now.date() && step.time > now.time()));
        check(RepeatRule::isReadable(step.rule) || !RepeatRule::isReadable(rule));
    }
    // A row far behind moves on, never past now, and reads on from there.
    if (step.kind == Kind::Behind) {
        const QDateTime moved(step.date, step.time);
        check(moved.isValid() && moved > start && moved <= now);
        check(RepeatRule::isReadable(step.rule));
    }
    return 0;
}
