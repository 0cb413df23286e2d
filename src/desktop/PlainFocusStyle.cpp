/*
 * Paints a plain focus ring over what the proxied style draws. A ring colour is picked from the
 * palette by contrast ratio against the face it sits on. The ring is then painted as filled bars,
 * either in place of the style's focus rectangle or after the style has drawn a line edit, a
 * scroll area's frame or a push button.
 */
#include "desktop/PlainFocusStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace {
qreal luminance(const QColor &c)
{
    const auto channel = [](qreal v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter luminance over the darker, each plus 0.05, so the ratio runs from 1 for equal
// colours to 21 for black on white: (1 + 0.05) / (0 + 0.05) = 21.
qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The focus colour, or a shade of it, that stands out at 3:1 or more from
// `face` and from the style's outline around it.
QColor ringColour(const QPalette &palette, const QColor &face)
{
    const QColor highlight = palette.color(QPalette::Highlight);
    // The style's outline is taken as the face darkened by a factor of 1.4; each candidate must
    // clear 3:1 against both.
    const QColor outline = face.darker(140);
    for (const QColor &c : {highlight, highlight.darker(170), highlight.lighter(170)}) {
        if (contrast(c, face) >= 3.0 && contrast(c, outline) >= 3.0)
            return c;
    }
    // When no shade passes, black on a face above 0.18 and white otherwise; near 0.18 black and
    // white give about the same contrast, since (L + 0.05)² = 0.0525 at L ≈ 0.18.
    return luminance(face) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}

void drawRing(QPainter *painter, const QRect &r, const QColor &colour, int width)
{
    painter->save();
    // Antialiasing is off so the bars land on whole pixels; save and restore leave the caller's
    // pen and brush as they were.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawRect(QRect(r.left(), r.top(), r.width(), width));
    // bottom() is top + height − 1, so this bar starts at bottom − width + 1 to end on the rect's
    // last row; the right bar is placed the same way.
    painter->drawRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width));
    painter->drawRect(QRect(r.left(), r.top(), width, r.height()));
    painter->drawRect(QRect(r.right() - width + 1, r.top(), width, r.height()));
    painter->restore();
}

bool focused(const QStyleOption *option)
{
    return option->state.testFlag(QStyle::State_HasFocus);
}
} // namespace

void PlainFocusStyle::install()
{
    if (!qobject_cast<PlainFocusStyle *>(QApplication::style()))
        QApplication::setStyle(new PlainFocusStyle);
}

void PlainFocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const
{
    // The style's own focus rectangle is never drawn here: the ring takes its place, one pixel
    // wide, measured against Base in a scroll area and Window elsewhere.
    if (element == PE_FrameFocusRect) {
        // Around a check box's or option button's caption, or a grid's cell.
        const QColor face = option->palette.color(
            qobject_cast<const QAbstractScrollArea *>(widget) ? QPalette::Base : QPalette::Window);
        drawRing(painter, option->rect, ringColour(option->palette, face), 1);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The base frame comes first and the two-pixel ring goes over it, only while the line edit has
    // focus.
    if (element == PE_FrameLineEdit && focused(option))
        drawRing(painter, option->rect,
                 ringColour(option->palette, option->palette.color(QPalette::Window)), 2);
}

void PlainFocusStyle::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    // The base control is drawn first, so each ring below paints over it; the push button's ring
    // is inset one pixel from its rect.
    QProxyStyle::drawControl(element, option, painter, widget);
    // A multi-line box or the grid: the ring on its frame.
    if (element == CE_ShapedFrame && focused(option) &&
        qobject_cast<const QAbstractScrollArea *>(widget))
        drawRing(painter, option->rect,
                 ringColour(option->palette, option->palette.color(QPalette::Window)), 2);
    // Only after the keyboard moved the focus, as the style's own outline.
    if (element == CE_PushButton && focused(option) &&
        option->state.testFlag(State_KeyboardFocusChange))
        drawRing(painter, option->rect.adjusted(1, 1, -1, -1),
                 ringColour(option->palette, option->palette.color(QPalette::Button)), 2);
}
