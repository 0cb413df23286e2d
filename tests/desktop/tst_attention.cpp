#include "DesktopAttention.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {
QStringList printed;

void keep(QtMsgType, const QMessageLogContext &, const QString &message)
{
    printed.push_back(message);
}
} // namespace

// The real alert and notification where no notification service answers: a
// headless machine, a session without a bus. The test reaches no real bus.
class AttentionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A bus address where nothing listens, set before the first use.
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                QByteArray("unix:path=") + m_dir.filePath(QStringLiteral("no-bus")).toLocal8Bit());
    }

    void ringingWithoutAServiceShouldNeitherFailNorPrint()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        printed.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        {
            DesktopAttention attention;
            for (int second = 0; second < 3; ++second) {
                attention.alert(&window);
                attention.notify(QStringLiteral("Alarm"), QStringLiteral("15:00:30"));
            }
            attention.withdraw();
            attention.notify(QStringLiteral("Alarm"), QStringLiteral("15:01:30"));
            QTest::qWait(300);
        }
        QTest::qWait(100);
        qInstallMessageHandler(previous);
        QVERIFY2(printed.isEmpty(), qPrintable(printed.join(QLatin1Char('\n'))));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(AttentionTest)
#include "tst_attention.moc"
