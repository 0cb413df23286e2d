#pragma once

#include <QList>
#include <QtGlobal>

// The row ids of a record set, in the set's order. Ids follow one another
// in most tables, so they are held in blocks that keep only their first id
// while that holds: a million rows hold a few kilobytes instead of eight
// megabytes. A block where it does not hold keeps each id, as a plain list
// would.
class RowIdList
{
public:
    [[nodiscard]] qsizetype size() const { return m_size; }
    [[nodiscard]] qint64 at(qsizetype position) const;
    void push_back(qint64 id);
    void removeAt(qsizetype position);
    // The first position at or after `from` that holds `id`, or -1.
    [[nodiscard]] qsizetype indexOf(qint64 id, qsizetype from = 0) const;
    [[nodiscard]] QList<qint64> mid(qsizetype from, qsizetype count) const;

    // Ids a block holds before the next one begins.
    static constexpr qsizetype blockIds = 1024;

private:
    struct Block
    {
        // The set's position of the block's first id.
        qsizetype start = 0;
        qsizetype count = 0;
        // While `ids` is empty the block holds first, first + 1, ...
        qint64 first = 0;
        QList<qint64> ids;

        [[nodiscard]] bool consecutive() const { return ids.isEmpty(); }
        [[nodiscard]] qint64 at(qsizetype offset) const
        {
            return consecutive() ? first + offset : ids.at(offset);
        }
    };

    // The block that holds `position`, which must be within the list.
    [[nodiscard]] qsizetype blockOf(qsizetype position) const;

    QList<Block> m_blocks;
    qsizetype m_size = 0;
};
