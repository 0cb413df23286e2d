#include "support/Controls.h"
#include "support/TestProgram.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {
bool whole(qreal device)
{
    return std::abs(device - std::round(device)) < 1e-6;
}
} // namespace

// Run at each scale factor a desktop may set (QT_SCALE_FACTOR 1, 1.25, 1.5,
// 1.75, 2) on a screen 800 pixels high: every window and every control of it
// stays whole. On the screens beside it every window can still be moved.
class ScalingTest : public QObject
{
    Q_OBJECT
private slots:
    void everyControlShouldStayWhole_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"clockFrm", "commandFrm2", "commandsTbl", "frmAbout"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyControlShouldStayWhole()
    {
        QFETCH(QString, window);
        QTemporaryDir folder;
        TestProgram t;
        t.program->setDbPath(folder.filePath(QStringLiteral("Clock.mdb")));
        QWidget *shown = t.showWindowWithARow(window);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const qreal ratio = shown->devicePixelRatioF();
        const QRectF windowArea(QPointF(0, 0), QSizeF(shown->size()) * ratio);

        // The whole window, its frame too, on the screen's free area.
        const QRect available = shown->screen()->availableGeometry();
        QVERIFY2(available.contains(shown->frameGeometry()),
                 qPrintable(QStringLiteral("%1 (%2) of %3 at scale %4 is off the screen's %5 x %6")
                                .arg(shown->frameGeometry().bottom())
                                .arg(shown->geometry().bottom())
                                .arg(shown->objectName())
                                .arg(ratio)
                                .arg(available.width())
                                .arg(available.height())));

        // A control whose corner falls between device pixels is drawn without
        // the edges of its frame (the editor's Comments box at 1.5 times).
        int checked = 0;
        for (QWidget *control : shown->findChildren<QWidget *>()) {
            if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_") ||
                !control->isVisible())
                continue;
            // Placed by a layout of its own (the navigator's buttons): whole
            // within the control that holds it, not cut at its right.
            if (control->parentWidget()->layout()) {
                QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                         qPrintable(QStringLiteral("%1 at scale %2: %3 wide from %4, in %5")
                                        .arg(control->objectName())
                                        .arg(ratio)
                                        .arg(control->width())
                                        .arg(control->x())
                                        .arg(control->parentWidget()->width())));
                // Its caption whole too.
                QVERIFY2(control->fontMetrics().horizontalAdvance(caption(control)) <
                             control->width(),
                         qPrintable(control->objectName()));
                continue;
            }
            // Text alone, with no edge to lose.
            const auto *label = qobject_cast<QLabel *>(control);
            if (label && label->frameShape() == QFrame::NoFrame)
                continue;
            ++checked;
            const QRectF device(QPointF(control->mapTo(shown, QPoint(0, 0))) * ratio,
                                QSizeF(control->size()) * ratio);
            const QString where = QStringLiteral("%1 at %2,%3 scale %4")
                                      .arg(control->objectName())
                                      .arg(device.left())
                                      .arg(device.top())
                                      .arg(ratio);
            QVERIFY2(whole(device.left()) && whole(device.top()), qPrintable(where));
            QVERIFY2(windowArea.contains(device), qPrintable(where));
        }
        QVERIFY(checked > 2);
    }

    // A window opened where its table puts it, on a screen too short for it
    // or whose free area starts below that place (as under a panel along
    // the top): it moves in until its title bar, by which the user moves
    // it, is on the screen. Each screen beside the laptop's in
    // laptop-screen.json.
    void titleBarShouldStayOnTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("screen");
        for (const char *screen : {"short", "below a panel"}) {
            for (const char *window : {"clockFrm", "commandFrm2", "commandsTbl", "frmAbout"})
                QTest::addRow("%s, %s", window, screen)
                    << QString::fromLatin1(window) << QString::fromLatin1(screen);
        }
    }
    void titleBarShouldStayOnTheScreen()
    {
        QFETCH(QString, window);
        QFETCH(QString, screen);
        const auto screens = QGuiApplication::screens();
        const auto named =
            std::find_if(screens.cbegin(), screens.cend(),
                         [&screen](const QScreen *s) { return s->name() == screen; });
        QVERIFY2(named != screens.cend(), qPrintable(screen));
        QTemporaryDir folder;
        TestProgram t;
        t.program->setDbPath(folder.filePath(QStringLiteral("Clock.mdb")));
        QWidget *shown = t.showWindowWithARow(window);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // Opened again on that screen, at the table's height on the laptop.
        const QRect laptop = shown->screen()->availableGeometry();
        const QRect available = (*named)->availableGeometry();
        const QPoint tablePlace = shown->pos();
        shown->hide();
        shown->setScreen(*named);
        shown->move(tablePlace + QPoint(available.left() - laptop.left(), 0));
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCOMPARE(shown->screen(), *named);
        // The place the table gave does not leave the title bar on the screen.
        QVERIFY(tablePlace.y() - (shown->geometry().top() - shown->frameGeometry().top()) <
                    available.top() ||
                shown->frameGeometry().height() > available.height());
        const QRect titleBar(shown->frameGeometry().topLeft(),
                             QPoint(shown->frameGeometry().right(), shown->geometry().top() - 1));
        QVERIFY2(available.contains(titleBar),
                 qPrintable(QStringLiteral("%1's title bar %2,%3 %4 x %5 on %6 at scale %7")
                                .arg(shown->objectName())
                                .arg(titleBar.left())
                                .arg(titleBar.top())
                                .arg(titleBar.width())
                                .arg(titleBar.height())
                                .arg(screen)
                                .arg(shown->devicePixelRatioF())));
    }
};

QTEST_MAIN(ScalingTest)
#include "tst_scaling.moc"
