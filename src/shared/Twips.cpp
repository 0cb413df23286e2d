/*
 * Turns twip measurements into Qt pixel geometry and applies it to widgets: toPixels divides by
 * perPixel and rounds, rect converts all four values, and placeWindow and place name a widget and
 * set its geometry, a window getting a fixed size. font and colour build a font and an RGB colour.
 */
#include "Twips.h"

#include <QColor>
#include <QWidget>

#include <cmath>

namespace Twips {
int toPixels(int twips)
{
    // Rounds to the nearest pixel: 22 twips is 1.47, so 1 pixel; 23 twips is 1.53, so 2.
    return static_cast<int>(std::lround(static_cast<double>(twips) / perPixel));
}

QRect rect(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

void placeWindow(QWidget *window, const char *name, int left, int top, int width, int height)
{
    window->setObjectName(QLatin1String(name));
    const QRect area = rect(left, top, width, height);
    window->setFixedSize(area.size());
    window->move(area.topLeft());
}

void place(QWidget *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(rect(left, top, width, height));
}

QFont font(const QString &family, double pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QColor colour(unsigned int bgr)
{
    // The low byte is red and the third byte blue, so 0x0000FF gives pure red and 0xFF0000 pure
    // blue.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
} // namespace Twips
