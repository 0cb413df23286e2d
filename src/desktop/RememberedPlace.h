#pragma once

#include <QString>

class QWidget;

// A sizable window's size and place, kept between runs in the settings file
// `settingsFile` under the window's object name. An empty file name keeps
// nothing: the window opens as its table places it.
namespace RememberedPlace {
// Before the window is shown: the size and place it had when last closed, no
// larger than the screen's free area holds with its frame and no smaller than its least size. The
// window's keep-on-screen rule moves it onto the screen as it shows.
void restore(QWidget *window, const QString &settingsFile);
// As the window closes: its size and place when not maximised.
void store(const QWidget *window, const QString &settingsFile);
} // namespace RememberedPlace
