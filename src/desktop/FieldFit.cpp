#include "desktop/FieldFit.h"

#include "shared/TimeText.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// The line edit keeps this much space each side of its text, and one pixel
// for the cursor after it.
constexpr int lineEditMargin = 2;
constexpr int cursorWidth = 1;

// The room the field gives its text before it scrolls or clips it.
QSize textRoom(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, field)
                                         : 0;
    const QRect contents = field->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins());
    return {contents.width() - 2 * lineEditMargin - cursorWidth, contents.height()};
}

// Whether the ink of the text stays inside the field's height. The field
// centres the line it lays the text out in, and a script the font lacks
// (Myanmar digits) comes from a fallback font whose taller line pushes the
// glyphs' tops out of the field.
bool inkFitsHeight(const QFont &font, const QString &text, int room)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetrics metrics(font);
    const int lineHeight = std::max(metrics.height(), int(std::ceil(line.height())));
    const int baseline = (room - lineHeight + 1) / 2 + int(std::ceil(line.ascent()));
    const QRect ink = metrics.tightBoundingRect(text);
    return baseline + ink.top() >= 0 && baseline + ink.bottom() < room;
}

bool fitsAt(const QLineEdit *field, QFont font, double points, const QString &text)
{
    font.setPointSizeF(points);
    const QSize room = textRoom(field);
    return QFontMetrics(font).horizontalAdvance(text) <= room.width() &&
           inkFitsHeight(font, text, room.height());
}

void fitText(QLineEdit *field, const std::function<QString(const QString &)> &narrowForm)
{
    field->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    const QFont base = field->font();
    QObject::connect(
        field, &QLineEdit::textChanged, field, [field, base, narrowForm](const QString &text) {
            if (narrowForm && !field->isModified() && !fitsAt(field, base, floorPoints, text)) {
                const QString narrow = narrowForm(text);
                if (!narrow.isEmpty() && narrow != text) {
                    // Changes the text again, and comes back here.
                    field->setText(narrow);
                    return;
                }
            }
            double points = base.pointSizeF();
            while (points > floorPoints && !fitsAt(field, base, points, text))
                points = std::max(floorPoints, points - 0.5);
            QFont f = base;
            f.setPointSizeF(points);
            field->setFont(f);
        });
}
} // namespace

void keepTimeInView(QLineEdit *field)
{
    fitText(field, [](const QString &text) {
        const auto time = TimeText::readTime(text);
        return time ? TimeText::clockText(*time) : QString();
    });
}

void keepDateInView(QLineEdit *field)
{
    fitText(field, [](const QString &text) {
        const auto date = TimeText::readDate(text);
        return date ? date->toString(Qt::ISODate) : QString();
    });
}
