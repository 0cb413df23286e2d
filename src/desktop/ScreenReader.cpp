#include "desktop/ScreenReader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace ScreenReader {
namespace {
// The role a widget of ours is announced in, where the toolkit's own is wrong.
constexpr char roleProperty[] = "screenReaderRole";

QAccessibleInterface *announced(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

void announceAs(QWidget *widget, QAccessible::Role role)
{
    // Installed once for the program; asked before the toolkit's own.
    static const bool installed = [] {
        QAccessible::installFactory(announced);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(roleProperty, static_cast<int>(role));
}

// A caption as read aloud: no blanks around it and no shortcut marks.
QString spokenCaption(const QString &caption)
{
    QString spoken;
    const QString trimmed = caption.trimmed();
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        // "&&" draws one ampersand; a single one marks the next letter.
        if (trimmed.at(i) == QLatin1Char('&') && ++i == trimmed.size())
            break;
        spoken += trimmed.at(i);
    }
    return spoken;
}
void nameUnpadded(QWidget *control, const QString &caption)
{
    if (caption != caption.trimmed() && control->accessibleName().isEmpty())
        control->setAccessibleName(spokenCaption(caption));
}

// Names the window's padded captions as it first shows: every control is
// built by then.
class UnpaddedNames : public QObject
{
public:
    explicit UnpaddedNames(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            for (auto *button : m_window->findChildren<QAbstractButton *>())
                nameUnpadded(button, button->text());
            for (auto *label : m_window->findChildren<QLabel *>())
                nameUnpadded(label, label->text());
            // Captions do not change: once is enough.
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
};
} // namespace

void announceWindow(QWidget *window)
{
    announceAs(window, QAccessible::Window);
    window->installEventFilter(new UnpaddedNames(window));
}

void announceGroup(QWidget *frame, const QString &name)
{
    announceAs(frame, QAccessible::Grouping);
    frame->setAccessibleName(name);
}

} // namespace ScreenReader
