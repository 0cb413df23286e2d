#include "desktop/ControlKeys.h"
#include "desktop/QtDialogs.h"
#include "shared/AppInfo.h"
#include "shared/PacedBeeper.h"
#include "shared/SecondTicker.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

    // Enter held down on a focused button clicks it once: the key repeats
    // that follow are not clicks.
    void enterHeldDownShouldClickTheFocusedButtonOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
    }
    void enterHeldDownShouldClickTheFocusedButtonOnce()
    {
        QFETCH(int, key);
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Run"), &window);
        pressFocusedButtonOnEnter(&window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        window.show();
        button->setFocus();
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        for (const bool repeat : {false, true, true, true})
            QTest::simulateEvent(button, true, key, modifiers, QStringLiteral("\r"), repeat);
        QCOMPARE(clicks, 1);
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
