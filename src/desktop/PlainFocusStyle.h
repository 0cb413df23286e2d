#pragma once

#include <QProxyStyle>

// The desktop's own style, with the keyboard focus drawn plainly: a ring that
// stands out from the control's face, also on the editor's blue band where
// the style's own blue outline is lost.
class PlainFocusStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    // Over the application's style, once.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
