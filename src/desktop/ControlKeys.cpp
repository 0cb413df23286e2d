/*
 * Key handling for windows and fields: one event filter makes a plain Enter or Return click the
 * focused push or tool button, shortcuts tie Enter and Esc to a default or cancel button, and
 * another filter turns Up and Down in a line edit into step calls. Each filter and shortcut is a
 * child of the window or field it serves, so it goes with it.
 */
#include "desktop/ControlKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include <utility>

namespace {
// The keypad modifier is ignored so keypad Enter counts, while Shift or Ctrl with Enter does not;
// called only for ShortcutOverride and KeyPress, both key events.
bool plainEnter(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return isEnterKey(key->key()) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterPressesButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button)
            return false;
        // Accepting the override makes the toolkit deliver the key to the button as a KeyPress
        // instead of firing a window shortcut.
        if (event->type() == QEvent::ShortcutOverride && plainEnter(event)) {
            // The key goes to the button, not to a shortcut of the window.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && plainEnter(event)) {
            // Holding Enter clicks once, and on a disabled button the key is eaten without a
            // click.
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat() && button->isEnabled())
                button->click();
            return true;
        }
        return false;
    }
};

class UpDownSteps : public QObject
{
public:
    UpDownSteps(QLineEdit *field, std::function<void()> up, std::function<void()> down)
        : QObject(field), m_up(std::move(up)), m_down(std::move(down))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Up or Down with Shift or Ctrl is left to the field, so selecting with the keys still
        // works.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_Up)
            m_up();
        else if (key->key() == Qt::Key_Down)
            m_down();
        else
            return false;
        return true;
    }

private:
    std::function<void()> m_up;
    std::function<void()> m_down;
};
} // namespace

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void pressFocusedButtonOnEnter(QWidget *window)
{
    auto *filter = new EnterPressesButton(window);
    // Only push and tool buttons present at this call get the filter; check and radio buttons keep
    // their own keys.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))
            button->installEventFilter(filter);
    }
}

void pressOnEnterAndEscape(QWidget *window, QAbstractButton *button)
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        auto *shortcut = new QShortcut(QKeySequence(key), window);
        QObject::connect(shortcut, &QShortcut::activated, window, [window, button, key] {
            // Enter clicks the focused button when there is one and the given button otherwise;
            // Esc always clicks the given button.
            auto *focused = qobject_cast<QAbstractButton *>(window->focusWidget());
            (key != Qt::Key_Escape && focused ? focused : button)->click();
        });
    }
}

void pressOnEscape(QWidget *window, QAbstractButton *button)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

void stepWithUpDown(QLineEdit *field, std::function<void()> up, std::function<void()> down)
{
    // The filter is the field's child and is freed with it.
    new UpDownSteps(field, std::move(up), std::move(down));
}
