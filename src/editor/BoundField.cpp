/*
 * Binds four kinds of widget (line, text area, check box and repeat list) to a column, each behind
 * the BoundField interface. show turns the table's value into the widget's text, mostly through
 * ScheduleTable::shownText. read turns the widget's state back into the value to store and throws
 * ScheduleError BadValue for text it cannot take. content and restore save and put back the raw
 * text, so a caller can tell a change or keep what was typed over a refresh. The of overloads
 * choose the kind by widget type, and the line field also takes the column's kind.
 */
#include "BoundField.h"

#include "LineBreak.h"
#include "RepeatRule.h"
#include "ScheduleError.h"
#include "ScheduleTable.h"
#include "TimeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
using ScheduleTable::Kind;

const QString lf = QStringLiteral("\n");

// The error thrown for text that the field's kind cannot read, with the text quoted in the
// message.
ScheduleError unreadable(const QString &text, const QString &what)
{
    return {
        ScheduleError::BadValue,
        QStringLiteral("\"%1\" cannot be read as a %2.. the change was not saved").arg(text, what)};
}

class LineField final : public BoundField
{
public:
    LineField(QLineEdit *field, const QString &column, Kind kind)
        : BoundField(column, kind != Kind::Id), m_field(field), m_kind(kind)
    {}
    void show(const QVariant &value) override { m_field->setText(ScheduleTable::shownText(value)); }
    QVariant read() const override
    {
        // Other kinds are stored exactly as typed, without trimming; an empty field becomes a null
        // QVariant.
        if (m_kind != Kind::Date && m_kind != Kind::Time) {
            if (m_field->text().isEmpty())
                return {};
            return m_field->text();
        }
        // Read back in the user's formats; an unreadable text is never stored.
        const QString text = m_field->text().trimmed();
        if (text.isEmpty())
            return {};
        // read changes nothing, so an unreadable date leaves its text in the field for the user to
        // correct.
        if (m_kind == Kind::Date) {
            if (const auto date = TimeText::readDate(text))
                return *date;
            throw unreadable(text, QStringLiteral("date"));
        }
        if (const auto time = TimeText::readTime(text))
            return *time;
        throw unreadable(text, QStringLiteral("time"));
    }
    QString content() const override { return m_field->text(); }
    void restore(const QString &content) override { m_field->setText(content); }
    void setEditable(bool editable) override
    {
        // The key's field stays as the window made it.
        if (written())
            m_field->setEnabled(editable);
    }

private:
    QLineEdit *m_field;
    Kind m_kind;
};

class TextAreaField final : public BoundField
{
public:
    TextAreaField(QPlainTextEdit *field, const QString &column)
        : BoundField(column, true), m_field(field)
    {}
    void show(const QVariant &value) override
    {
        // Stored CR LF pairs are shown as single line feeds. read turns each line feed back into
        // CR LF, so "a\r\nb" shows as two lines and is stored as "a\r\nb" again.
        m_field->setPlainText(ScheduleTable::shownText(value).replace(crlf, lf));
    }
    QVariant read() const override
    {
        QString text = m_field->toPlainText();
        if (text.isEmpty())
            return {};
        return text.replace(lf, crlf);
    }
    QString content() const override { return m_field->toPlainText(); }
    void restore(const QString &content) override { m_field->setPlainText(content); }
    void setEditable(bool editable) override { m_field->setEnabled(editable); }

private:
    QPlainTextEdit *m_field;
};

class CheckField final : public BoundField
{
public:
    CheckField(QCheckBox *field, const QString &column) : BoundField(column, true), m_field(field)
    {}
    void show(const QVariant &value) override { m_field->setChecked(value.toBool()); }
    // The value is always a bool, never null, so an unchecked box stores false.
    QVariant read() const override { return m_field->isChecked(); }
    QString content() const override
    {
        return m_field->isChecked() ? QStringLiteral("1") : QString();
    }
    // Any non-empty content counts as checked; content itself gives "1" or empty.
    void restore(const QString &content) override { m_field->setChecked(!content.isEmpty()); }
    void setEditable(bool editable) override { m_field->setEnabled(editable); }

private:
    QCheckBox *m_field;
};
class RepeatField final : public BoundField
{
public:
    RepeatField(QComboBox *field, const QString &column) : BoundField(column, true), m_field(field)
    {}
    // Nothing stored reads as the first name, once.
    void show(const QVariant &value) override
    {
        const QString shown = ScheduleTable::shownText(value);
        m_field->setCurrentText(shown.isEmpty() ? m_field->itemText(0) : shown);
    }
    QVariant read() const override
    {
        const QString text = m_field->currentText().trimmed();
        // Readability is tested before emptiness, so an unreadable text throws rather than
        // clearing the column. Only an empty rule that passes stores NULL.
        const QString rule = RepeatRule::ruleOf(text);
        if (!RepeatRule::isReadable(rule))
            throw unreadable(text, QStringLiteral("repeat rule"));
        if (rule.isEmpty())
            return {};
        return rule;
    }
    // The untrimmed text is given, so a change in blanks alone counts as a change even though read
    // trims it.
    QString content() const override { return m_field->currentText(); }
    void restore(const QString &content) override { m_field->setCurrentText(content); }
    void setEditable(bool editable) override { m_field->setEnabled(editable); }

private:
    QComboBox *m_field;
};
} // namespace

std::unique_ptr<BoundField> BoundField::of(QLineEdit *field, const QString &column)
{
    // The column's kind chooses the line field's behaviour: Id leaves it unwritten, and Date or
    // Time makes read parse the text.
    return std::make_unique<LineField>(field, column, ScheduleTable::kindOf(column));
}

std::unique_ptr<BoundField> BoundField::of(QPlainTextEdit *field, const QString &column)
{
    return std::make_unique<TextAreaField>(field, column);
}

std::unique_ptr<BoundField> BoundField::of(QCheckBox *field, const QString &column)
{
    return std::make_unique<CheckField>(field, column);
}

std::unique_ptr<BoundField> BoundField::of(QComboBox *field, const QString &column)
{
    return std::make_unique<RepeatField>(field, column);
}
