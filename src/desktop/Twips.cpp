#include "Twips.h"

#include <QColor>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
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

// A window keeps its place from the table where the screen has room for it;
// on a small or highly scaled screen it moves in just far enough to be whole.
class KeepOnScreen : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *window = static_cast<QWidget *>(watched);
            const QScreen *screen = window->screen();
            const QPoint shift =
                screen ? shiftWithin(window, screen->availableGeometry()) : QPoint();
            if (!shift.isNull())
                window->move(window->pos() + shift);
        }
        return false;
    }

private:
    // How far the window's frame must move to lie within `available`.
    static QPoint shiftWithin(const QWidget *window, const QRect &available)
    {
        // The desktop may frame the window only once it is shown: allow for
        // a title bar and a border at least.
        constexpr int border = 4;
        QMargins margins(border, border + window->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                         border, border);
        if (const QWindow *handle = window->windowHandle()) {
            const QMargins framed = handle->frameMargins();
            margins = QMargins(std::max(margins.left(), framed.left()),
                               std::max(margins.top(), framed.top()),
                               std::max(margins.right(), framed.right()),
                               std::max(margins.bottom(), framed.bottom()));
        }
        const QRect frame = window->geometry().marginsAdded(margins);
        const int left = std::max(available.left(),
                                  std::min(frame.left(), available.right() + 1 - frame.width()));
        const int top = std::max(available.top(),
                                 std::min(frame.top(), available.bottom() + 1 - frame.height()));
        return QPoint(left, top) - frame.topLeft();
    }
};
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
    window->installEventFilter(new KeepOnScreen(window));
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

QFont sansSerif(double pointSize, bool bold)
{
    return font(QStringLiteral("MS Sans Serif"), pointSize, bold);
}

QColor colour(unsigned int bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
} // namespace Twips
