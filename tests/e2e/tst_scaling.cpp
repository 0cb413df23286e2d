#include "Controls.h"
#include "TestProgram.h"

#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {
bool whole(qreal device)
{
    return std::abs(device - std::round(device)) < 1e-6;
}
} // namespace

// Run at each scale factor a desktop may set (QT_SCALE_FACTOR 1, 1.25, 1.5,
// 1.75, 2): every control of every window stays whole.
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
        t.program->dbPath = folder.filePath(QStringLiteral("Clock.mdb"));
        QWidget *shown = t.showWindowWithARow(window);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const qreal ratio = shown->devicePixelRatioF();
        const QRectF windowArea(QPointF(0, 0), QSizeF(shown->size()) * ratio);

        // A control whose corner falls between device pixels is drawn without
        // the edges of its frame (the editor's Comments box at 1.5 times).
        int checked = 0;
        for (QWidget *control : shown->findChildren<QWidget *>()) {
            if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_") ||
                !control->isVisible())
                continue;
            // Placed by a layout of its own (the navigator's buttons), or text
            // alone with no edge to lose.
            const auto *label = qobject_cast<QLabel *>(control);
            if (control->parentWidget()->layout() ||
                (label && label->frameShape() == QFrame::NoFrame))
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
};

QTEST_MAIN(ScalingTest)
#include "tst_scaling.moc"
