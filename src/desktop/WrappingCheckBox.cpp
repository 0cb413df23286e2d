/*
 * Draws a check box whose indicator sits centred on the box's height and whose caption wraps in
 * the width to its right. The style gives the indicator's size and the gap, and captionRect
 * supplies the caption's area to the painting of both the text and the focus frame. A click
 * anywhere in the box toggles it.
 */
#include "desktop/WrappingCheckBox.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

WrappingCheckBox::WrappingCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{}

QRect WrappingCheckBox::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    // The caption starts one pixel past the indicator's right edge plus the style's label gap, and
    // it keeps the box's full height.
    return rect().adjusted(indicator.right() + 1 + gap, 0, 0, 0);
}

void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // The indicator is centred on the box's height rather than the style's place, so it stays
    // beside the middle of a caption wrapped onto several lines.
    indicator.moveTop((height() - indicator.height()) / 2);
    option.rect = indicator;
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(captionRect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = captionRect();
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrappingCheckBox::hitButton(const QPoint &pos) const
{
    // Any point in the box counts, so the wrapped lines of the caption toggle it too.
    return rect().contains(pos);
}
