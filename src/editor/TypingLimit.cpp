#include "TypingLimit.h"

#include <QLineEdit>

TypingLimit::TypingLimit(QLineEdit *field, int limit)
    : QValidator(field), m_field(field), m_limit(limit),
      m_shownLength(static_cast<int>(field->text().size()))
{
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_shownLength = static_cast<int>(text.size()); });
    field->setValidator(this);
}

QValidator::State TypingLimit::validate(QString &input, int &) const
{
    // A text set by the program leaves the field unmodified; only the user's
    // edits are held to the limit.
    if (!m_field->isModified())
        return Acceptable;
    const auto length = input.size();
    if (length > m_limit && length > m_shownLength)
        return Invalid;
    return Acceptable;
}
