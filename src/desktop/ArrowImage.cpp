/*
 * Draws a left or right arrow in a bordered square as a button that never takes the keyboard
 * focus, and gives it its tooltip as the name a screen reader says.
 */
#include "desktop/ArrowImage.h"

#include "desktop/Twips.h"

#include <QEvent>
#include <QPainter>
#include <QPolygonF>

ArrowImage::ArrowImage(Direction direction, QWidget *parent)
    : QAbstractButton(parent), m_direction(direction)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    if (direction == Direction::Right)
        setCursor(Qt::PointingHandCursor);
}

ArrowImage *ArrowImage::placed(QWidget *window, Direction direction, const char *name, int left,
                               int top, const char *tip)
{
    auto *image = new ArrowImage(direction, window);
    Twips::place(image, name, left, top, 240, 240);
    image->setToolTip(QLatin1String(tip));
    return image;
}

bool ArrowImage::event(QEvent *event)
{
    // What the pointer shows on resting is what a screen reader says.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QAbstractButton::event(event);
}

void ArrowImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel border falls on whole pixels under antialiasing.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(frame);

    const qreal w = width();
    const qreal h = height();
    QPolygonF arrow;
    // Points are fractions of the size: in a 16-pixel square the left arrow's tip is at 3.52, 8
    // and its base runs at x 11.52 from y 3.2 to 12.8.
    if (m_direction == Direction::Left)
        arrow << QPointF(w * 0.22, h * 0.5) << QPointF(w * 0.72, h * 0.2)
              << QPointF(w * 0.72, h * 0.8);
    else
        arrow << QPointF(w * 0.78, h * 0.5) << QPointF(w * 0.28, h * 0.2)
              << QPointF(w * 0.28, h * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? QColor(0, 0, 128) : palette().color(QPalette::Mid));
    p.drawPolygon(arrow);
}
