#include "desktop/Twips.h"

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

// A title bar and a border at least, or the frame the window had before.
QMargins guessedMargins(const QWidget *window)
{
    constexpr int border = 4;
    QMargins margins(border, border + window->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                     border, border);
    if (const QWindow *handle = window->windowHandle()) {
        const QMargins framed = handle->frameMargins();
        margins = QMargins(
            std::max(margins.left(), framed.left()), std::max(margins.top(), framed.top()),
            std::max(margins.right(), framed.right()), std::max(margins.bottom(), framed.bottom()));
    }
    return margins;
}

// A window keeps its place from the table where the screen has room for it;
// on a small or highly scaled screen it moves in just far enough to be whole.
// Until the desktop frames it the frame is guessed; once it is shown framed,
// its real frame is kept on the screen too.
class KeepOnScreen : public QObject
{
public:
    explicit KeepOnScreen(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            const QPoint shift = shiftWithin(guessedMargins(m_window));
            if (!shift.isNull())
                m_window->move(m_window->pos() + shift);
            // The desktop frames the window as it maps it: checked again at
            // its first expose, before the user can have moved it.
            m_framePending = true;
            if (QWindow *handle = m_window->windowHandle(); handle && handle != m_handle) {
                m_handle = handle;
                handle->installEventFilter(this);
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_framePending &&
                   m_handle->isExposed()) {
            m_framePending = false;
            // Without a desktop's frame the guess has done all there is.
            const QMargins framed = m_handle->frameMargins();
            const QPoint shift = framed.isNull() ? QPoint() : shiftWithin(framed);
            if (!shift.isNull())
                m_window->move(m_window->pos() + shift);
        }
        return false;
    }

private:
    // How far the window, framed by `margins`, must move to lie within the
    // screen's free area; a frame taller than that area keeps its title bar
    // on it.
    QPoint shiftWithin(const QMargins &margins) const
    {
        const QScreen *screen = m_window->screen();
        if (!screen)
            return {};
        const QRect available = screen->availableGeometry();
        const QRect frame = m_window->geometry().marginsAdded(margins);
        const int left = std::max(available.left(),
                                  std::min(frame.left(), available.right() + 1 - frame.width()));
        const int top = std::max(available.top(),
                                 std::min(frame.top(), available.bottom() + 1 - frame.height()));
        return QPoint(left, top) - frame.topLeft();
    }

    QWidget *m_window;
    QWindow *m_handle = nullptr;
    bool m_framePending = false;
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

void placeSizableWindow(QWidget *window, const char *name, int left, int top, int width, int height)
{
    // Its size from the table is the least it takes, and it may grow.
    placeWindow(window, name, left, top, width, height);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QSize roomOnScreen(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = guessedMargins(window);
    return screen->availableGeometry().size().shrunkBy(frame);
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
