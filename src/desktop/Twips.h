#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Window geometry is laid out in twips: 1/1440 inch, 15 to a pixel at 96 dpi.
// Qt scales the logical pixels on high-DPI screens.
namespace Twips {
constexpr int perPixel = 15;
int toPixels(int twips);
QRect rect(int left, int top, int width, int height);
// `logical` moved by at most two pixels each way so that its corner falls on
// a device pixel at scale `ratio`; its size is kept. A control whose corner
// lies between device pixels loses the edges of its frame at 1.25, 1.5 or
// 1.75 times scale.
QRect wholeAt(const QRect &logical, qreal ratio);
// A fixed-border window that cannot be resized, minimised or maximised.
inline constexpr Qt::WindowFlags fixedWindow = Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;
// A window the user may resize and maximise, with no minimise button.
inline constexpr Qt::WindowFlags sizableWindow =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
    Qt::WindowCloseButtonHint;
// Object name, screen place and fixed client size of a window.
void placeWindow(QWidget *window, const char *name, int left, int top, int width, int height);
// As placeWindow, but the table's size is where the window starts and the
// least it can be made: its controls are laid out for no smaller.
void placeSizableWindow(QWidget *window, const char *name, int left, int top, int width,
                        int height);
// The largest size the window can have with its frame (guessed until the
// desktop has framed it) within the free area of its screen.
QSize roomOnScreen(const QWidget *window);
// Object name, place and size of a control, all from its window's table, on
// whole device pixels of the screen it opens on.
void place(QWidget *control, const char *name, int left, int top, int width, int height);
// A control font by its table name; families missing on the desktop fall back.
QFont font(const QString &family, double pointSize, bool bold = false);
// The tables' MS Sans Serif, at the size most controls have unless told.
QFont sansSerif(double pointSize = 9.75, bool bold = false);
// A colour written as &H00BBGGRR&.
QColor colour(unsigned int bgr);
} // namespace Twips
