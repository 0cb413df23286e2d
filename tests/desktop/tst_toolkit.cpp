#include "AppInfo.h"
#include "Fakes.h"
#include "PacedBeeper.h"
#include "QtDialogs.h"
#include "SecondTicker.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

// What the windows rely on from the toolkit layer.
class ToolkitTest : public QObject
{
    Q_OBJECT
private slots:
    void longAlarmRunShouldPlayInFullWithoutHoldingTheCaller()
    {
        int played = 0;
        PacedBeeper beeper([&played] { ++played; });
        for (int i = 0; i < 30; ++i)
            beeper.beep();
        // The caller got back at once with one beep heard; the rest follow.
        QCOMPARE(played, 1);
        QTRY_COMPARE_WITH_TIMEOUT(played, 30, 5000);
        QCOMPARE(beeper.pending(), 0);
    }

    void aRunShouldNotOutlastItsAlarm()
    {
        int played = 0;
        PacedBeeper beeper([&played] { ++played; });
        for (int i = 0; i < 10 * PacedBeeper::maxPending; ++i)
            beeper.beep();
        QCOMPARE(beeper.pending(), PacedBeeper::maxPending);
    }

    // The tick follows the wall clock's seconds, not a fixed interval. A late
    // tick (a busy or suspended machine) is one tick, and the next comes from
    // the clock: no burst of ticks to catch up.
    void tickShouldComeJustAfterTheNextWholeSecond_data()
    {
        // Milliseconds to the next whole second when the ticker starts, how
        // late the program then is, and the milliseconds to the next whole
        // second after that.
        QTest::addColumn<int>("startMs");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("laterMs");
        QTest::addColumn<int>("ticks");
        QTest::newRow("300 ms into a second") << 700 << 0 << 700 << 0;
        QTest::newRow("1,800 ms after the tick was due") << 0 << 1800 << 200 << 1;
    }
    void tickShouldComeJustAfterTheNextWholeSecond()
    {
        QFETCH(int, startMs);
        QFETCH(int, lateMs);
        QFETCH(int, laterMs);
        QFETCH(int, ticks);
        FakeTimeSource time(QDateTime(QDate(2002, 1, 2), QTime(14, 0)));
        int ticked = 0;
        SecondTicker ticker(time, [&ticked] { ++ticked; });
        time.nextSecondMs = startMs;
        ticker.start();
        // The program held up, as a busy machine does.
        QThread::msleep(lateMs);
        time.nextSecondMs = laterMs;
        QCoreApplication::processEvents();
        QCOMPARE(ticked, ticks);
        QVERIFY2(ticker.msecsToNextTick() > laterMs - 100 &&
                     ticker.msecsToNextTick() <= laterMs + SecondTicker::afterSecondMs,
                 qPrintable(QString::number(ticker.msecsToNextTick())));
        QCoreApplication::processEvents();
        QCOMPARE(ticked, ticks);
    }

    void untitledBoxesShouldShowTheApplicationTitle_data()
    {
        QTest::addColumn<bool>("inputBox");
        QTest::newRow("message box") << false;
        QTest::newRow("input box") << true;
    }
    void untitledBoxesShouldShowTheApplicationTitle()
    {
        QFETCH(bool, inputBox);
        QtDialogs dialogs;
        QString shownTitle;
        QTimer::singleShot(0, this, [&shownTitle] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            shownTitle = box->windowTitle();
            box->close();
        });
        if (inputBox)
            (void)dialogs.input(nullptr, QStringLiteral("enter a number"), {}, {});
        else
            dialogs.message(nullptr, QStringLiteral("hello"), {}, Dialogs::Icon::None);
        QCOMPARE(shownTitle, AppInfo::title());
        QCOMPARE(AppInfo::title(), QStringLiteral("Chimewell"));
    }

    // A notice is shown and the caller goes on at once: no window waits for
    // it, and closing it takes it away.
    void noticeShouldStayOpenWithoutHoldingAnyoneUp()
    {
        QtDialogs dialogs;
        QWidget owner;
        owner.show();
        dialogs.notice(&owner, QStringLiteral("The schedule cannot be written."), {},
                       Dialogs::Icon::Warning);
        auto *box = owner.findChild<QMessageBox *>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("The schedule cannot be written."));
        QCOMPARE(box->windowTitle(), AppInfo::title());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        const QPointer<QMessageBox> shown = box;
        box->close();
        QTRY_VERIFY(!shown);
    }
};

QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
