#include "editor/TypingLimit.h"

#include <QLineEdit>

#include <algorithm>

TypingLimit::TypingLimit(QLineEdit *field, int limit)
    : QValidator(field), m_field(field), m_limit(limit),
      m_shownLength(static_cast<int>(field->text().size()))
{
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_shownLength = static_cast<int>(text.size()); });
    field->setValidator(this);
}

QValidator::State TypingLimit::validate(QString &input, int &pos) const
{
    // A text set by the program leaves the field unmodified; only the user's
    // edits are held to the limit.
    if (!m_field->isModified())
        return Acceptable;
    const qsizetype allowed = std::max<qsizetype>(m_limit, m_shownLength);
    const qsizetype excess = input.size() - allowed;
    if (excess > 0) {
        // Keep as much of a paste as fits, as a field with a maximum length does.
        const qsizetype from = std::clamp<qsizetype>(pos - excess, 0, input.size() - excess);
        input.remove(from, excess);
        pos = static_cast<int>(from);
    }
    return Acceptable;
}
