#include "ArrowImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

ArrowImage::ArrowImage(Direction direction, QWidget *parent)
    : QWidget(parent), m_direction(direction)
{
    setAttribute(Qt::WA_Hover);
    if (direction == Direction::Right)
        setCursor(Qt::PointingHandCursor);
}

void ArrowImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(frame);

    const qreal w = width();
    const qreal h = height();
    QPolygonF arrow;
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

void ArrowImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed();
}

void ArrowImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit released();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
