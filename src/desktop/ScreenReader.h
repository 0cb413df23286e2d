#pragma once

#include <QString>

class QWidget;

// What a screen reader is told of the windows beyond what the toolkit tells.
namespace ScreenReader {
// First thing in a window's constructor: the window is announced as a window,
// not as a pane, and as it shows, each button and label whose caption has
// blanks around it for the drawing's sake is named without them.
void announceWindow(QWidget *window);
// A frame drawn around controls is announced as their group, by `name`.
void announceGroup(QWidget *frame, const QString &name);
} // namespace ScreenReader
