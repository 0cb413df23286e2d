/*
 * Moves values between a schedule row and the editor's widgets. show fills whichever of the four
 * widget kinds a field is, then records on the widget the text it ended up holding. changed
 * compares the widget's current text with that record, so setModelData passes nothing on for a
 * field the user left alone. read turns a field back into a value to store, first by widget kind
 * and then by column kind, and throws before the model is reached when a date, time or rule cannot
 * be read. content and restore let a caller save a field's text as it stands and put it back.
 */
#include "editor/FieldDelegate.h"

#include "editor/ScheduleModel.h"
#include "schedule/RepeatRule.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleTable.h"
#include "shared/LineBreak.h"
#include "shared/Log.h"
#include "shared/TimeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
using ScheduleTable::Kind;

// The line break the text areas work with; read widens each one back to crlf before storing.
const QString lf = QStringLiteral("\n");
// The content a field showed, kept on the field itself.
constexpr char shownProperty[] = "shownContent";

// Builds the BadValue error that read throws, naming the text and what it was read as, e.g. "abc"
// cannot be read as a date.
ScheduleError unreadable(const QString &text, const QString &what)
{
    return {
        ScheduleError::BadValue,
        QStringLiteral("\"%1\" cannot be read as a %2. The change was not saved.").arg(text, what)};
}

// A widget of any other kind keeps its contents, but its shown content is still recorded, as
// empty.
void show(QWidget *field, const QVariant &value)
{
    const QString shown = ScheduleTable::shownText(value);
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->setText(shown);
    } else if (auto *area = qobject_cast<QPlainTextEdit *>(field)) {
        // Stored breaks become LF here, so content, and with it changed, compare like with like
        // when nothing was typed.
        area->setPlainText(QString(shown).replace(crlf, lf));
    } else if (auto *box = qobject_cast<QCheckBox *>(field)) {
        // Goes by the value, not its text: NULL leaves the box unticked.
        box->setChecked(value.toBool());
    } else if (auto *list = qobject_cast<QComboBox *>(field)) {
        // Nothing stored reads as the first name, once.
        list->setCurrentText(shown.isEmpty() ? list->itemText(0) : shown);
        // A long rule is read from its start.
        if (QLineEdit *line = list->lineEdit())
            line->setCursorPosition(0);
    }
    // Taken from the widget after filling rather than from `shown`, so it matches what the widget
    // really holds: a box's "1" or empty, a list's first item for an empty value, an area's LF
    // breaks.
    field->setProperty(shownProperty, FieldDelegate::content(field));
}
} // namespace

void FieldDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The raw edit value is passed on; show does all the formatting.
    show(editor, index.data(Qt::EditRole));
}

void FieldDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                 const QModelIndex &index) const
{
    // A new row's box is stored as it stands: left alone, the table's own
    // default (run) would take the place of the user's untick.
    const auto *rows = qobject_cast<const ScheduleModel *>(model);
    // Only with a ScheduleModel: e.g. a new row's box shown unticked for NULL and left so still
    // writes false. Any other model gets no such exception.
    const bool newBox = rows && rows->newRowEdited() && qobject_cast<QCheckBox *>(editor);
    if (!changed(editor) && !newBox)
        return;
    // The raw column name, not the heading shown, decides how read parses the field.
    const QString column =
        model->headerData(index.column(), Qt::Horizontal, ScheduleModel::ColumnNameRole).toString();
    try {
        // The failure is only logged, because setModelData cannot report it; the model keeps the
        // cell's earlier value.
        model->setData(index, read(editor, column));
    } catch (const ScheduleError &e) {
        // Read before the store is asked for: an unreadable field never
        // comes this far.
        qCWarning(lcEditor) << "A field's value was not taken:" << e.description();
    }
}

void FieldDelegate::clear(QWidget *field)
{
    // An invalid value also resets the shown-content record, so a cleared field counts as
    // unchanged.
    show(field, {});
}

QString FieldDelegate::content(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *area = qobject_cast<const QPlainTextEdit *>(field))
        return area->toPlainText();
    // A box's content is "1" or empty, and restore reads it back by emptiness alone.
    if (const auto *box = qobject_cast<const QCheckBox *>(field))
        return box->isChecked() ? QStringLiteral("1") : QString();
    if (const auto *list = qobject_cast<const QComboBox *>(field))
        return list->currentText();
    return {};
}

void FieldDelegate::restore(QWidget *field, const QString &content)
{
    // The shown-content record is left alone, so a restored field still counts as changed against
    // what its row showed.
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->setText(content);
    else if (auto *area = qobject_cast<QPlainTextEdit *>(field))
        area->setPlainText(content);
    else if (auto *box = qobject_cast<QCheckBox *>(field))
        box->setChecked(!content.isEmpty());
    else if (auto *list = qobject_cast<QComboBox *>(field))
        list->setCurrentText(content);
}

bool FieldDelegate::changed(const QWidget *field)
{
    // A field never shown has no property, which reads as an empty string; such a field counts as
    // changed once it holds any text.
    return content(field) != field->property(shownProperty).toString();
}

QVariant FieldDelegate::read(const QWidget *field, const QString &column)
{
    // The widget kind decides first; only a line edit is read by its column's kind.
    if (const auto *box = qobject_cast<const QCheckBox *>(field))
        return box->isChecked();
    if (const auto *list = qobject_cast<const QComboBox *>(field)) {
        const QString text = list->currentText().trimmed();
        // The trimmed text goes through RepeatRule::ruleOf; an empty rule is stored as NULL rather
        // than as an empty string.
        const QString rule = RepeatRule::ruleOf(text);
        if (!RepeatRule::isReadable(rule))
            throw unreadable(text, QStringLiteral("repeat rule"));
        return rule.isEmpty() ? QVariant() : QVariant(rule);
    }
    if (qobject_cast<const QPlainTextEdit *>(field)) {
        QString text = content(field);
        // Empty becomes NULL; otherwise each LF is widened to crlf, the reverse of show.
        return text.isEmpty() ? QVariant() : QVariant(text.replace(lf, crlf));
    }
    const Kind kind = ScheduleTable::kindOf(column);
    // Any other column stores the text untrimmed, and an empty field stores NULL.
    if (kind != Kind::Date && kind != Kind::Time) {
        const QString text = content(field);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    // Read back in the user's formats; an unreadable text is never stored.
    const QString text = content(field).trimmed();
    // The text was trimmed first, so a field of spaces stores NULL rather than failing to parse.
    if (text.isEmpty())
        return {};
    if (kind == Kind::Date) {
        if (const auto date = TimeText::readDate(text))
            return *date;
        throw unreadable(text, QStringLiteral("date"));
    }
    // A column that reaches here and is not a date is a time.
    if (const auto time = TimeText::readTime(text))
        return *time;
    throw unreadable(text, QStringLiteral("time"));
}
