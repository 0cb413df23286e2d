#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// A field of a window bound to a column of the schedule's table: it shows the
// column's value as the table gives it, and reads back what is to be stored.
class BoundField
{
public:
    [[nodiscard]] static std::unique_ptr<BoundField> of(QLineEdit *field, const QString &column);
    // Line breaks are stored as CR LF, whatever the text box uses.
    [[nodiscard]] static std::unique_ptr<BoundField> of(QPlainTextEdit *field,
                                                        const QString &column);
    [[nodiscard]] static std::unique_ptr<BoundField> of(QCheckBox *field, const QString &column);
    // An editable list of named values (a repeat rule's names); any other
    // text typed is the value itself.
    [[nodiscard]] static std::unique_ptr<BoundField> of(QComboBox *field, const QString &column);

    virtual ~BoundField() = default;
    BoundField(const BoundField &) = delete;
    BoundField &operator=(const BoundField &) = delete;

    [[nodiscard]] const QString &column() const noexcept { return m_column; }
    // False for the key, which the store assigns.
    [[nodiscard]] bool written() const noexcept { return m_written; }

    virtual void show(const QVariant &value) = 0;
    // The value to store; an empty field is NULL. A date or time text that
    // cannot be read throws ScheduleError BadValue.
    [[nodiscard]] virtual QVariant read() const = 0;
    // The field's content as it stands, and putting it back.
    [[nodiscard]] virtual QString content() const = 0;
    virtual void restore(const QString &content) = 0;
    virtual void setEditable(bool editable) = 0;

protected:
    BoundField(QString column, bool written) : m_column(std::move(column)), m_written(written) {}

private:
    QString m_column;
    bool m_written;
};
