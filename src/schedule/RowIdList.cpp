/*
 * Holds row ids in blocks that are either a run, kept as its first id, or a list of each id. Reads
 * and removals find their block by a binary search on block starts; push_back grows the last block
 * or opens a new one, and removeAt shifts later starts so positions stay dense from zero.
 */
#include "schedule/RowIdList.h"

#include <algorithm>
#include <limits>

qsizetype RowIdList::blockOf(qsizetype position) const
{
    // The first block starting after position is found, and the one before it holds position: with
    // starts 0, 1024 and 2048, position 1500 gives 1.
    const auto after =
        std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), position,
                         [](qsizetype p, const Block &block) { return p < block.start; });
    return (after - m_blocks.cbegin()) - 1;
}

qint64 RowIdList::at(qsizetype position) const
{
    Q_ASSERT(position >= 0 && position < m_size);
    const Block &block = m_blocks.at(blockOf(position));
    return block.at(position - block.start);
}

void RowIdList::push_back(qint64 id)
{
    if (m_blocks.isEmpty() || m_blocks.constLast().count >= blockIds) {
        m_blocks.push_back(Block{m_size, 1, id, {}});
        ++m_size;
        return;
    }
    Block &last = m_blocks.last();
    const qint64 lastId = last.at(last.count - 1);
    // A run grows only by the next id; the max check keeps lastId + 1 from overflowing.
    if (last.consecutive() && lastId < std::numeric_limits<qint64>::max() && id == lastId + 1) {
        ++last.count;
    } else {
        // Any other id first writes the run out id by id, so earlier positions keep their values.
        if (last.consecutive()) {
            last.ids.reserve(blockIds);
            for (qsizetype i = 0; i < last.count; ++i)
                last.ids.push_back(last.first + i);
        }
        last.ids.push_back(id);
        ++last.count;
    }
    ++m_size;
}

void RowIdList::removeAt(qsizetype position)
{
    Q_ASSERT(position >= 0 && position < m_size);
    const qsizetype b = blockOf(position);
    Block &block = m_blocks[b];
    const qsizetype offset = position - block.start;
    // Dropping a run's first or last id keeps it a run; only a removal from its middle writes it
    // out as a list first.
    if (block.consecutive()) {
        if (offset == 0) {
            ++block.first;
        } else if (offset != block.count - 1) {
            for (qsizetype i = 0; i < block.count; ++i)
                block.ids.push_back(block.first + i);
        }
    }
    if (!block.consecutive())
        block.ids.removeAt(offset);
    --block.count;
    const bool emptied = block.count == 0;
    if (emptied)
        m_blocks.removeAt(b);
    // Later blocks begin one position earlier; if this block went away, the one now at its index
    // shifts too.
    for (qsizetype i = emptied ? b : b + 1; i < m_blocks.size(); ++i)
        --m_blocks[i].start;
    --m_size;
}

qsizetype RowIdList::indexOf(qint64 id, qsizetype from) const
{
    from = std::max<qsizetype>(from, 0);
    if (from >= m_size)
        return -1;
    for (qsizetype b = blockOf(from); b < m_blocks.size(); ++b) {
        const Block &block = m_blocks.at(b);
        const qsizetype begin = std::max<qsizetype>(from - block.start, 0);
        if (block.consecutive()) {
            // Both bounds are ids the block holds: nothing overflows.
            if (id >= block.first + begin && id <= block.first + (block.count - 1))
                return block.start + (id - block.first);
        } else {
            const qsizetype found = block.ids.indexOf(id, begin);
            if (found >= 0)
                return block.start + found;
        }
    }
    return -1;
}

QList<qint64> RowIdList::mid(qsizetype from, qsizetype count) const
{
    from = std::clamp<qsizetype>(from, 0, m_size);
    count = std::clamp<qsizetype>(count, 0, m_size - from);
    QList<qint64> ids;
    ids.reserve(count);
    // With nothing to copy, b starts past the last block, so blockOf is never asked about a from
    // equal to the size.
    for (qsizetype b = count > 0 ? blockOf(from) : m_blocks.size(); ids.size() < count; ++b) {
        const Block &block = m_blocks.at(b);
        for (qsizetype i = std::max<qsizetype>(from - block.start, 0);
             i < block.count && ids.size() < count; ++i)
            ids.push_back(block.at(i));
    }
    return ids;
}
