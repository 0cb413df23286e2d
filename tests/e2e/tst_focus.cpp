/*
 * Checks that each named control the Tab key can reach, in four of the program's windows, shows
 * its focus plainly. Each row opens one window with a row in it, marks focus changes as made by
 * keyboard, and then, control by control, grabs the area around it without focus and again with
 * Tab focus. The pixels whose contrast between the two pictures reaches 3:1 must number at least
 * twice the control's height.
 */
#include "desktop/PlainFocusStyle.h"
#include "support/Controls.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {
// Relative luminance of an sRGB pixel: each channel is linearised and then weighted, giving 0 for
// black and 1 for white.
qreal luminance(QRgb pixel)
{
    const auto channel = [](int v) {
        const qreal c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

// Pixels that change between the two pictures at a contrast of 3:1 or more:
// the part of a focus indication a user plainly sees.
int plainlyChanged(const QImage &before, const QImage &after)
{
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const qreal a = luminance(before.pixel(x, y));
            const qreal b = luminance(after.pixel(x, y));
            // Contrast ratio of the brighter to the darker: white against black gives 1.05 / 0.05
            // = 21, and an unchanged pixel gives 1, so it never counts.
            if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0)
                ++changed;
        }
    }
    return changed;
}

QImage around(QWidget *window, QWidget *control)
{
    // The control's place in window coordinates, grown by two pixels on each side so a focus frame
    // drawn just outside the control is caught.
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->grab(area.adjusted(-2, -2, 2, 2)).toImage();
}
} // namespace

// Every control the keyboard reaches shows that it has the focus, plainly:
// on the editor's blue band too.
class FocusTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PlainFocusStyle::install(); }

    void everyFocusedControlShouldShowItPlainly_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"clockFrm", "commandFrm2", "commandsTbl", "frmAbout"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyFocusedControlShouldShowItPlainly()
    {
        QFETCH(QString, window);
        QTemporaryDir folder;
        TestProgram t;
        t.program->setDbPath(folder.filePath(QStringLiteral("Clock.mdb")));
        QWidget *shown = t.showWindowWithARow(window);
        shown->activateWindow();
        // hasFocus() holds only in the active window, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(shown));
        // The user moves the focus by keyboard.
        shown->setAttribute(Qt::WA_KeyboardFocusChange);

        int checked = 0;
        for (QWidget *control : shown->findChildren<QWidget *>()) {
            // Skips unnamed controls, the toolkit's own "qt_" children, hidden or disabled
            // controls, and any the Tab key does not reach.
            if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_") ||
                !control->isVisible() || !control->isEnabled() ||
                !(control->focusPolicy() & Qt::TabFocus))
                continue;
            ++checked;
            // Without this, a control that already held the focus would show it in both pictures.
            control->clearFocus();
            const QImage before = around(shown, control);
            control->setFocus(Qt::TabFocusReason);
            QVERIFY(control->hasFocus());
            const QImage after = around(shown, control);
            // At least two lines along the control's height.
            const int seen = plainlyChanged(before, after);
            // For a control 25 pixels high, 50 changed pixels are needed: two full lines, such as
            // the frame's left and right sides.
            const int needed = 2 * control->height();
            QVERIFY2(seen >= needed,
                     qPrintable(QStringLiteral("%1: %2 pixels show the focus, %3 needed")
                                    .arg(control->objectName())
                                    .arg(seen)
                                    .arg(needed)));
        }
        // Without this, a window whose controls were all skipped would pass.
        QVERIFY(checked > 0);
    }
};

QTEST_MAIN(FocusTest)
#include "tst_focus.moc"
