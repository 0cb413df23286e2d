#pragma once

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

// Enter and Return press the push or tool button that has the keyboard
// focus, as Space does and as on every desktop. A window's own Enter
// shortcut yields to the focused button.
void pressFocusedButtonOnEnter(QWidget *window);

// Enter, Return and Esc press `button`, the window's default and cancel
// button; Enter presses the button that has the keyboard focus instead.
void pressOnEnterAndEscape(QWidget *window, QAbstractButton *button);

// Esc presses `button`, the window's cancel button (Exit, Close); Enter is
// left to the fields and the focused button.
void pressOnEscape(QWidget *window, QAbstractButton *button);

// True for the keys a desktop means by Enter: Return, and Enter on the keypad.
bool isEnterKey(int key);

// Up and Down step a time or date field once per key, as its single arrows
// do; holding the key steps at the desktop's key repeat.
void stepWithUpDown(QLineEdit *field, std::function<void()> up, std::function<void()> down);
