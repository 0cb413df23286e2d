#include "DataControl.h"

#include "Database.h"
#include "RecordSet.h"
#include "ScheduleError.h"
#include "TimeText.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTime>
#include <QToolButton>

namespace {
const QString crlf = QStringLiteral("\r\n");
const QString lf = QStringLiteral("\n");

QToolButton *navigatorButton(const QString &name, const QString &caption, const QString &tip,
                             QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(tip);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return button;
}

ScheduleError unreadable(const QString &text, const QString &what)
{
    return {
        ScheduleError::BadValue,
        QStringLiteral("\"%1\" cannot be read as a %2.. the change was not saved").arg(text, what)};
}
} // namespace

DataControl::DataControl(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_first = navigatorButton(QStringLiteral("firstBtn"), QStringLiteral("|<"),
                              QStringLiteral("first record"), this);
    m_previous = navigatorButton(QStringLiteral("previousBtn"), QStringLiteral("<"),
                                 QStringLiteral("previous record"), this);
    m_next = navigatorButton(QStringLiteral("nextBtn"), QStringLiteral(">"),
                             QStringLiteral("next record"), this);
    m_last = navigatorButton(QStringLiteral("lastBtn"), QStringLiteral(">|"),
                             QStringLiteral("last record"), this);
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    layout->addStretch(1);
    layout->addWidget(m_next);
    layout->addWidget(m_last);
    setAutoFillBackground(true);

    // The navigator's buttons stop at the first and the last row.
    connect(m_first, &QToolButton::clicked, this, [this] { navigate([this] { moveFirst(); }); });
    connect(m_last, &QToolButton::clicked, this, [this] { navigate([this] { moveLast(); }); });
    connect(m_next, &QToolButton::clicked, this, [this] {
        navigate([this] {
            moveNext();
            if (m_set->eof())
                moveLast();
        });
    });
    connect(m_previous, &QToolButton::clicked, this, [this] {
        navigate([this] {
            movePrevious();
            if (m_set->bof())
                moveFirst();
        });
    });
}

DataControl::~DataControl() = default;

void DataControl::open(const QString &path, const QString &table)
{
    m_set.reset();
    m_db.reset();
    auto db = Database::open(path);
    m_set = RecordSet::openTable(db, table);
    m_db = std::move(db);
    refresh();
}

void DataControl::close()
{
    const auto release = qScopeGuard([this] {
        m_set.reset();
        m_db.reset();
    });
    storePending();
}

void DataControl::bind(QLineEdit *field, const QString &column, Kind kind)
{
    Binding binding{column, {}, {}};
    binding.show = [field](const QVariant &value) { field->setText(displayText(value)); };
    switch (kind) {
    case Kind::Text:
        binding.read = [field]() -> QVariant {
            if (field->text().isEmpty())
                return {};
            return field->text();
        };
        break;
    case Kind::Date:
        binding.read = [field]() -> QVariant {
            const QString text = field->text().trimmed();
            if (text.isEmpty())
                return {};
            if (const auto date = TimeText::readDate(text))
                return *date;
            throw unreadable(text, QStringLiteral("date"));
        };
        break;
    case Kind::Time:
        binding.read = [field]() -> QVariant {
            const QString text = field->text().trimmed();
            if (text.isEmpty())
                return {};
            if (const auto time = TimeText::readTime(text))
                return *time;
            throw unreadable(text, QStringLiteral("time"));
        };
        break;
    case Kind::Key:
        break;
    }
    m_bindings.push_back(std::move(binding));
    connect(field, &QLineEdit::textChanged, this, &DataControl::fieldChanged);
}

void DataControl::bind(QPlainTextEdit *field, const QString &column)
{
    // Line breaks are stored as CR LF, whatever the text box uses.
    m_bindings.push_back({column,
                          [field](const QVariant &value) {
                              field->setPlainText(displayText(value).replace(crlf, lf));
                          },
                          [field]() -> QVariant {
                              QString text = field->toPlainText();
                              if (text.isEmpty())
                                  return {};
                              return text.replace(lf, crlf);
                          }});
    connect(field, &QPlainTextEdit::textChanged, this, &DataControl::fieldChanged);
}

void DataControl::bind(QCheckBox *field, const QString &column)
{
    m_bindings.push_back({column,
                          [field](const QVariant &value) { field->setChecked(value.toBool()); },
                          [field]() -> QVariant { return field->isChecked(); }});
    connect(field, &QCheckBox::toggled, this, &DataControl::fieldChanged);
}

void DataControl::fieldChanged()
{
    if (!m_filling)
        m_changed = true;
}

void DataControl::requireOpen() const
{
    if (!m_set)
        throw ScheduleError::noCurrentRecord();
}

void DataControl::refresh()
{
    const bool hasRow = m_set && (m_set->editing() || m_set->hasCurrent());
    {
        const QScopedValueRollback filling(m_filling, true);
        for (const Binding &binding : m_bindings)
            binding.show(hasRow ? m_set->value(binding.column) : QVariant());
    }
    m_changed = false;
    emit currentChanged();
}

void DataControl::writeFields()
{
    // Every text is read before the row is touched, so an unreadable one
    // leaves the stored row as it was.
    std::vector<std::pair<QString, QVariant>> values;
    for (const Binding &binding : m_bindings) {
        if (binding.read)
            values.emplace_back(binding.column, binding.read());
    }
    const bool startedEdit = !m_set->editing();
    if (startedEdit)
        m_set->edit();
    try {
        for (const auto &[column, value] : values)
            m_set->setValue(column, value);
        m_set->update();
    } catch (...) {
        if (startedEdit)
            m_set->cancelUpdate();
        throw;
    }
    m_changed = false;
}

void DataControl::storePending()
{
    if (!m_set)
        return;
    if (!m_changed) {
        // A new row nobody filled in is dropped, as the navigator does.
        if (m_set->editing())
            m_set->cancelUpdate();
        return;
    }
    // With no row shown there is nothing to store the change into.
    if (!m_set->editing() && !m_set->hasCurrent())
        return;
    writeFields();
}

void DataControl::moveFirst()
{
    requireOpen();
    storePending();
    m_set->moveFirst();
    refresh();
}

void DataControl::moveLast()
{
    requireOpen();
    storePending();
    m_set->moveLast();
    refresh();
}

void DataControl::moveNext()
{
    requireOpen();
    storePending();
    m_set->moveNext();
    refresh();
}

void DataControl::movePrevious()
{
    requireOpen();
    storePending();
    m_set->movePrevious();
    refresh();
}

void DataControl::addNew()
{
    requireOpen();
    storePending();
    m_set->addNew();
    refresh();
}

void DataControl::updateRecord()
{
    requireOpen();
    if (!m_set->editing() && !m_set->hasCurrent())
        throw ScheduleError::noCurrentRecord();
    writeFields();
    m_set->setBookmark(m_set->lastModified());
    refresh();
}

bool DataControl::deleteCurrent()
{
    requireOpen();
    // A row never stored is dropped rather than the stored one behind it.
    const bool stored = !m_set->editing();
    if (stored)
        m_set->deleteCurrent();
    else
        m_set->cancelUpdate();
    refresh();
    return stored;
}

void DataControl::navigate(const std::function<void()> &move)
{
    try {
        move();
    } catch (const ScheduleError &error) {
        emit failed(error.number(), error.description());
    } catch (const std::exception &error) {
        emit failed(0, describe(error));
    }
}

QString DataControl::describe(const std::exception &error)
{
    if (const auto *scheduleError = dynamic_cast<const ScheduleError *>(&error))
        return scheduleError->description();
    return QString::fromLocal8Bit(error.what());
}

QString DataControl::displayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return TimeText::systemDateText(value.toDate());
    case QMetaType::QTime:
        return TimeText::systemTimeText(value.toTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}
