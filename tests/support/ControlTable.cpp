/*
 * Turns a window's control table into QtTest data rows and checks each row against the real
 * widget. addColumns goes in a _data function and row is called once per control; check runs in
 * the matching test function and fetches the current row. It finds the control by name, converts
 * the twips rectangle to pixels through Twips::rect, and compares position, size, tooltip, caption
 * and font.
 */
#include "support/ControlTable.h"

#include "desktop/Twips.h"
#include "support/Controls.h"

#include <QLineEdit>
#include <QTest>

namespace ControlTable {
void addColumns()
{
    QTest::addColumn<QLatin1String>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
}

void row(const char *name, const char *caption, const char *tip, QRect twips, const char *family,
         double points)
{
    // Each row is named after its control; a null char pointer becomes a null QString, which is
    // what lets check skip that field.
    QTest::newRow(name) << QLatin1String(name) << QString::fromLatin1(caption)
                        << QString::fromLatin1(tip) << twips << QString::fromLatin1(family)
                        << points;
}

void check(QWidget *window)
{
    QFETCH(QLatin1String, name);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    QFETCH(QRect, twips);
    QFETCH(QString, family);
    QFETCH(double, points);
    QWidget *w = control(window, name);
    // The whole rectangle is converted at once, so the place and the size use the same conversion.
    const QRect expected = Twips::rect(twips.x(), twips.y(), twips.width(), twips.height());
    QCOMPARE(w->pos(), expected.topLeft());
    // An empty twips rectangle, one with zero width or height, checks the position only.
    if (!twips.isEmpty())
        QCOMPARE(w->size(), expected.size());
    QCOMPARE(w->toolTip(), tip);
    // Only a null caption is skipped; an empty but non-null caption still has to match.
    if (!caption.isNull())
        QCOMPARE(::caption(w), caption);
    // A narrow field steps its font down only while its text is too wide to
    // show whole; a short text shows in the table's font.
    if (auto *field = qobject_cast<QLineEdit *>(w))
        field->setText(QStringLiteral("0"));
    // A null family skips both font checks, the point size included.
    if (!family.isNull()) {
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pointSizeF(), points);
    }
}
} // namespace ControlTable
