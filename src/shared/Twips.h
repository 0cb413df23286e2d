#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

// Window geometry is laid out in twips: 1/1440 inch, 15 to a pixel at 96 dpi.
// Qt scales the logical pixels on high-DPI screens.
namespace Twips {
constexpr int perPixel = 15;
int toPixels(int twips);
QRect rect(int left, int top, int width, int height);
// A fixed-border window that cannot be resized, minimised or maximised.
inline constexpr Qt::WindowFlags fixedWindow = Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;
// Object name, screen place and fixed client size of a window.
void placeWindow(QWidget *window, const char *name, int left, int top, int width, int height);
// Object name, place and size of a control, all from its window's table.
void place(QWidget *control, const char *name, int left, int top, int width, int height);
// A control font by its table name; families missing on the desktop fall back.
QFont font(const QString &family, double pointSize, bool bold = false);
// A colour written as &H00BBGGRR&.
QColor colour(unsigned int bgr);
} // namespace Twips
