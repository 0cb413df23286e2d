#include "Twips.h"

#include <QColor>
#include <QWidget>

#include <cmath>

namespace Twips {
int toPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / perPixel));
}

QRect rect(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

namespace {
// The logical pixel nearest `logical` (two at most away) whose device edge is whole.
int onDeviceEdge(int logical, qreal ratio)
{
    int best = logical;
    qreal bestMiss = 1;
    for (const int shift : {0, -1, 1, -2, 2}) {
        const qreal device = (logical + shift) * ratio;
        const qreal miss = std::abs(device - std::round(device));
        if (miss < bestMiss - 1e-6) {
            best = logical + shift;
            bestMiss = miss;
        }
    }
    return best;
}
} // namespace

QRect wholeAt(const QRect &logical, qreal ratio)
{
    return {onDeviceEdge(logical.left(), ratio), onDeviceEdge(logical.top(), ratio),
            logical.width(), logical.height()};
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
    control->setGeometry(wholeAt(rect(left, top, width, height), control->devicePixelRatioF()));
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
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
} // namespace Twips
