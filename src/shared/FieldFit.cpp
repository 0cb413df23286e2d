/*
 * Shrinks a line edit's font in half-point steps until its text fits the field, with no padding
 * around the text.
 */
#include "FieldFit.h"

#include <QFontMetrics>
#include <QLineEdit>

void keepTextInView(QLineEdit *field)
{
    field->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    const QFont base = field->font();
    QObject::connect(field, &QLineEdit::textChanged, field, [field, base](const QString &text) {
        QFont f = base;
        // Each change starts again from the original font, so shorter text grows back. The 4
        // pixels leave a small margin.
        const int room = field->contentsRect().width() - 4;
        while (f.pointSizeF() > 8 && QFontMetrics(f).horizontalAdvance(text) > room)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        field->setFont(f);
    });
}
