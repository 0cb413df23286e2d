#include "DataControl.h"

#include "BoundField.h"
#include "Database.h"
#include "RecordSet.h"
#include "RepeatRule.h"
#include "ScheduleError.h"
#include "ScheduleTable.h"

#include <utility>

namespace {
// Cancels an edit begun here when a store does not get through, so the set
// is never left editing a row the fields no longer show.
class EditScope
{
public:
    EditScope(RecordSet &set, bool begunHere) : m_set(set), m_begunHere(begunHere) {}
    ~EditScope()
    {
        if (m_begunHere && m_set.editing())
            m_set.cancelUpdate();
    }
    EditScope(const EditScope &) = delete;
    EditScope &operator=(const EditScope &) = delete;

private:
    RecordSet &m_set;
    bool m_begunHere;
};
} // namespace

DataControl::DataControl(QWidget *parent) : RecordNavigator(parent)
{
    for (const auto &[clicked, step] :
         {std::pair{&DataControl::firstClicked, &DataControl::firstStep},
          {&DataControl::previousClicked, &DataControl::previousStep},
          {&DataControl::nextClicked, &DataControl::nextStep},
          {&DataControl::lastClicked, &DataControl::lastStep}})
        connect(this, clicked, this, [this, step = step] { navigate(step); });
}

DataControl::~DataControl() = default;

void DataControl::open(const QString &path, const QString &table)
{
    m_set.reset();
    m_db.reset();
    auto db = Database::open(path);
    m_set = RecordSet::openTable(db, table);
    m_db = std::move(db);
    m_table = table;
    refresh();
}

void DataControl::close()
{
    if (!m_set)
        return;
    storePending();
    m_set.reset();
    m_db.reset();
    m_rowShown = false;
}

void DataControl::closeWithoutStoring()
{
    m_set.reset();
    m_db.reset();
    m_rowShown = false;
}

void DataControl::bind(QLineEdit *field, const QString &column)
{
    m_bindings.push_back(BoundField::of(field, column));
}

void DataControl::bind(QPlainTextEdit *field, const QString &column)
{
    m_bindings.push_back(BoundField::of(field, column));
}

void DataControl::bind(QCheckBox *field, const QString &column)
{
    m_bindings.push_back(BoundField::of(field, column));
}

void DataControl::bind(QComboBox *field, const QString &column)
{
    m_bindings.push_back(BoundField::of(field, column));
}

bool DataControl::tableHas(const QString &column) const
{
    return m_set && m_set->columnNames().contains(column, Qt::CaseInsensitive);
}

void DataControl::requireOpen() const
{
    if (!m_set)
        throw ScheduleError::noCurrentRecord();
}

void DataControl::refresh()
{
    const bool hasRow = m_set && (m_set->editing() || m_set->hasCurrent());
    // Everything is read before a field changes, so a failed read leaves the
    // fields showing the row they showed.
    std::vector<QVariant> values(m_bindings.size());
    if (hasRow) {
        for (std::size_t i = 0; i < m_bindings.size(); ++i) {
            if (tableHas(m_bindings[i]->column()))
                values[i] = m_set->value(m_bindings[i]->column());
        }
    }
    showValues(values, hasRow);
}

void DataControl::showValues(const std::vector<QVariant> &values, bool hasRow)
{
    m_shownContents.clear();
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        m_bindings[i]->show(values[i]);
        m_shownContents.push_back(m_bindings[i]->content());
        // Typing with no row or column to take it would be thrown away.
        m_bindings[i]->setEditable(hasRow && tableHas(m_bindings[i]->column()));
    }
    m_shownValues = values;
    m_filledInContents.clear();
    m_rowShown = hasRow;
    emit currentChanged();
}

void DataControl::showNothing()
{
    showValues(std::vector<QVariant>(m_bindings.size()), false);
}

std::vector<std::size_t> DataControl::changedFields() const
{
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < m_bindings.size() && i < m_shownContents.size(); ++i) {
        if (m_bindings[i]->written() && m_bindings[i]->content() != m_shownContents[i])
            changed.push_back(i);
    }
    return changed;
}

void DataControl::writeFields(const std::vector<std::size_t> &changed)
{
    // Every text is read before the row is touched, so an unreadable one
    // leaves the stored row as it was.
    std::vector<QVariant> values;
    for (const std::size_t i : changed)
        values.push_back(m_bindings[i]->read());
    checkRepeat(changed, values);
    try {
        storeValues(changed, values);
    } catch (const ScheduleError &error) {
        if (error.number() != ScheduleError::RowDeleted)
            throw;
        // The row is gone: the change has nowhere to go, so it is dropped
        // and the user can move on.
        showNothing();
        throw ScheduleError(ScheduleError::RowDeleted,
                            QStringLiteral("This command was deleted by another program; the "
                                           "changes to it were dropped."));
    }
    for (std::size_t k = 0; k < changed.size(); ++k) {
        m_shownValues[changed[k]] = values[k];
        m_shownContents[changed[k]] = m_bindings[changed[k]]->content();
    }
}

void DataControl::checkRepeat(const std::vector<std::size_t> &changed,
                              const std::vector<QVariant> &values) const
{
    // What a column holds once stored: the value typed, else the one shown.
    bool touched = false;
    const auto stored = [&](const QString &column) -> QVariant {
        for (std::size_t k = 0; k < changed.size(); ++k) {
            if (m_bindings[changed[k]]->column().compare(column, Qt::CaseInsensitive) == 0) {
                touched = true;
                return values[k];
            }
        }
        for (std::size_t i = 0; i < m_bindings.size() && i < m_shownValues.size(); ++i) {
            if (m_bindings[i]->column().compare(column, Qt::CaseInsensitive) == 0)
                return m_shownValues[i];
        }
        return {};
    };
    const QString rule = stored(ScheduleTable::repeatColumn).toString();
    const auto date = ScheduleTable::dateOf(stored(QStringLiteral("cmdDate")));
    const auto time = ScheduleTable::timeOf(stored(QStringLiteral("cmdTime")));
    // A row another program wrote so is left to the runner unless the user
    // changes when or how it repeats.
    if (!touched || rule.isEmpty() || !date)
        return;
    const QString why = RepeatRule::whyNotFrom(rule, *date, time.value_or(QTime()));
    if (!why.isEmpty())
        throw ScheduleError(ScheduleError::BadValue,
                            QStringLiteral("\"%1\" cannot repeat from this date and time: %2. "
                                           "The change was not saved.")
                                .arg(RepeatRule::nameOf(rule), why));
}

void DataControl::storeValues(const std::vector<std::size_t> &changed,
                              const std::vector<QVariant> &values)
{
    const bool startEdit = !m_set->editing();
    const EditScope scope(*m_set, startEdit);
    if (startEdit) {
        m_set->edit();
        // Only what the user changed is written, and only over what they
        // saw: a launch by the runner meanwhile must not be undone.
        for (const std::size_t i : changed) {
            if (m_set->value(m_bindings[i]->column()) != m_shownValues[i]) {
                m_set->cancelUpdate();
                showChangedElsewhere(changed);
                throw ScheduleError(
                    ScheduleError::RowChanged,
                    QStringLiteral("This command was changed by another program (it may have "
                                   "run) since it was shown, so nothing was saved; check it "
                                   "and press Save again."));
            }
        }
    }
    for (std::size_t k = 0; k < changed.size(); ++k)
        m_set->setValue(m_bindings[changed[k]]->column(), values[k]);
    m_set->update();
}

void DataControl::showChangedElsewhere(const std::vector<std::size_t> &changed)
{
    std::vector<QString> typed;
    for (const auto &binding : m_bindings)
        typed.push_back(binding->content());
    refresh();
    for (const std::size_t i : changed)
        m_bindings[i]->restore(typed[i]);
}

void DataControl::storePending()
{
    if (!m_set)
        return;
    const auto changed = m_rowShown ? changedFields() : std::vector<std::size_t>();
    if (changed.empty() || untouchedNewRow()) {
        // A new row nobody typed in is dropped, as the navigator does.
        if (m_set->editing())
            m_set->cancelUpdate();
        return;
    }
    writeFields(changed);
}

void DataControl::move(const std::function<void()> &step)
{
    requireOpen();
    storePending();
    const QVariant before = shownBookmark();
    step();
    showMoved(before);
}

QVariant DataControl::shownBookmark() const
{
    return m_set->hasCurrent() ? m_set->bookmark() : QVariant();
}

void DataControl::showMoved(const QVariant &before)
{
    try {
        refresh();
    } catch (const ScheduleError &error) {
        if (error.number() == ScheduleError::RowDeleted) {
            // The set stays on the gone row, so the next move goes past it.
            showNothing();
            throw ScheduleError(ScheduleError::RowDeleted,
                                QStringLiteral("The command here was deleted by another program."));
        }
        putBack(before);
        throw;
    }
}

void DataControl::putBack(const QVariant &before)
{
    // The fields still show the row before the move; the set goes back to
    // it, so a later store cannot write them into another row.
    if (before.isValid() && m_rowShown)
        m_set->setBookmark(before);
    else
        showNothing();
}

void DataControl::moveFirst()
{
    move([this] { m_set->moveFirst(); });
}

void DataControl::moveLast()
{
    move([this] { m_set->moveLast(); });
}

bool DataControl::moveNext()
{
    requireOpen();
    storePending();
    if (m_set->eof())
        return false;
    const QVariant before = shownBookmark();
    m_set->moveNext();
    showMoved(before);
    return true;
}

bool DataControl::movePrevious()
{
    requireOpen();
    storePending();
    if (m_set->bof())
        return false;
    const QVariant before = shownBookmark();
    m_set->movePrevious();
    showMoved(before);
    return true;
}

DataControl::Found DataControl::findKey(const QString &keyColumn, const QString &key)
{
    Found found;
    if (m_set->recordCount() == 0)
        return found;
    for (m_set->moveFirst(); !m_set->eof(); m_set->moveNext()) {
        try {
            if (ScheduleTable::shownText(m_set->value(keyColumn)) == key) {
                found.bookmark = m_set->bookmark();
                return found;
            }
        } catch (const ScheduleError &error) {
            if (error.number() != ScheduleError::RowDeleted)
                throw;
            found.passedDeletedRow = true;
        }
    }
    return found;
}

bool DataControl::moveToKey(const QString &keyColumn, const QString &key)
{
    requireOpen();
    storePending();
    QVariant before = shownBookmark();
    Found found;
    try {
        found = findKey(keyColumn, key);
        if (!found.bookmark.isValid() || found.passedDeletedRow) {
            // The set knows the rows of its opening: a row added since by
            // another program is in the table opened afresh, and one deleted
            // since is not met there on the way to the next.
            m_set = RecordSet::openTable(m_db, m_table);
            before = QVariant();
            found = findKey(keyColumn, key);
        }
    } catch (...) {
        putBack(before);
        throw;
    }
    if (!found.bookmark.isValid()) {
        // The search ended past the last row.
        showNothing();
        return false;
    }
    m_set->setBookmark(found.bookmark);
    showMoved(before);
    return true;
}

void DataControl::addNew(const std::function<void()> &fillIn)
{
    requireOpen();
    storePending();
    m_set->addNew();
    refresh();
    if (!fillIn)
        return;
    fillIn();
    for (const auto &binding : m_bindings)
        m_filledInContents.push_back(binding->content());
}

bool DataControl::untouchedNewRow() const
{
    if (!m_set || !m_set->editing() || m_filledInContents.size() != m_bindings.size())
        return false;
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings[i]->content() != m_filledInContents[i])
            return false;
    }
    return true;
}

void DataControl::updateRecord()
{
    requireOpen();
    if (!m_rowShown)
        throw ScheduleError::noCurrentRecord();
    const auto changed = changedFields();
    // A stored row nobody changed is only read again; a new one is stored.
    if (!changed.empty() || m_set->editing()) {
        writeFields(changed);
        m_set->setBookmark(m_set->lastModified());
    }
    refresh();
}

bool DataControl::deleteCurrent()
{
    requireOpen();
    if (!m_rowShown)
        throw ScheduleError::noCurrentRecord();
    // A row never stored is dropped rather than the stored one behind it.
    const bool stored = !m_set->editing();
    if (stored)
        m_set->deleteCurrent();
    else
        m_set->cancelUpdate();
    refresh();
    return stored;
}

// The navigator's buttons stop at the first and the last row.
bool DataControl::firstStep()
{
    moveFirst();
    return true;
}

bool DataControl::lastStep()
{
    moveLast();
    return true;
}

bool DataControl::nextStep()
{
    if (!moveNext())
        return false;
    if (m_set->eof())
        moveLast();
    return true;
}

bool DataControl::previousStep()
{
    if (!movePrevious())
        return false;
    if (m_set->bof())
        moveFirst();
    return true;
}

void DataControl::navigate(bool (DataControl::*step)())
{
    try {
        if ((this->*step)()) {
            emit navigated();
            return;
        }
        const ScheduleError noRow = ScheduleError::noCurrentRecord();
        emit failed(noRow.number(), describe(noRow));
    } catch (const ScheduleError &error) {
        emit failed(error.number(), describe(error));
    } catch (const std::exception &error) {
        emit failed(0, describe(error));
    }
}

QString DataControl::describe(const std::exception &error)
{
    if (const auto *scheduleError = dynamic_cast<const ScheduleError *>(&error))
        return describe(scheduleError->number(), scheduleError->description());
    return QString::fromLocal8Bit(error.what());
}

QString DataControl::describe(int number, const QString &description)
{
    // The driver's words about a lock mean nothing to the user.
    if (number == ScheduleError::Busy)
        return QStringLiteral("The schedule is in use by another program; try again in a moment.");
    return description;
}
