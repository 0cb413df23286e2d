#pragma once

#include <QItemDelegate>
#include <QString>
#include <QVariant>

// Shows a row's values in the editor's fields and writes back the ones the
// user changed: dates and times in the user's formats, text areas with
// their line breaks stored as CR LF, a repeat rule by its name. A field
// whose text is still what was shown writes nothing, so a value another
// program stored in a form the field cannot show stays as it was.
class FieldDelegate final : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // Shows a field empty, as for no row.
    static void clear(QWidget *field);
    // The field's text as it stands, and putting it back.
    [[nodiscard]] static QString content(const QWidget *field);
    static void restore(QWidget *field, const QString &content);
    // Whether the user changed the field since its row was shown.
    [[nodiscard]] static bool changed(const QWidget *field);
    // The value to store for the field, kind by its column; an empty field
    // is NULL. A date, time or repeat rule that cannot be read throws
    // ScheduleError BadValue.
    [[nodiscard]] static QVariant read(const QWidget *field, const QString &column);

protected:
    // The fields take their keys themselves: Enter and Escape are the
    // window's, and nothing is written until the row is stored.
    bool eventFilter(QObject *, QEvent *) override { return false; }
};
