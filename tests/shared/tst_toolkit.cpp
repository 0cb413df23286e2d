/*
 * Checks two toolkit pieces the windows use. PacedBeeper plays the first beep of a burst at once
 * and spreads the rest over the event loop, with its backlog held to maxPending. QtDialogs shows
 * the application title on any box given an empty title.
 */
#include "AppInfo.h"
#include "Dialogs.h"
#include "PacedBeeper.h"

#include <QApplication>
#include <QTest>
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
        // The callback only counts plays, so the test sees how many beeps actually sounded and
        // when.
        PacedBeeper beeper([&played] { ++played; });
        for (int i = 0; i < 30; ++i)
            beeper.beep();
        // The caller got back at once with one beep heard; the rest follow.
        QCOMPARE(played, 1);
        // QTRY_COMPARE_WITH_TIMEOUT spins the event loop for up to five seconds, which lets the
        // queued beeps play one by one; afterwards the queue must be empty.
        QTRY_COMPARE_WITH_TIMEOUT(played, 30, 5000);
        QCOMPARE(beeper.pending(), 0);
    }

    void aRunShouldNotOutlastItsAlarm()
    {
        int played = 0;
        PacedBeeper beeper([&played] { ++played; });
        // Ten times the cap in calls still leaves exactly maxPending waiting, so the backlog stops
        // growing at the cap.
        for (int i = 0; i < 10 * PacedBeeper::maxPending; ++i)
            beeper.beep();
        QCOMPARE(beeper.pending(), PacedBeeper::maxPending);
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
        // The dialog call blocks in its own event loop; this zero-delay timer fires inside that
        // loop, records the open box's title and closes the box so the call returns.
        QTimer::singleShot(0, this, [&shownTitle] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            shownTitle = box->windowTitle();
            box->close();
        });
        // Both calls pass an empty title, so any title shown must come from the application.
        if (inputBox)
            (void)dialogs.input(nullptr, QStringLiteral("enter a number"), {}, {});
        else
            dialogs.message(nullptr, QStringLiteral("hello"), {}, Dialogs::Icon::None);
        QCOMPARE(shownTitle, AppInfo::title());
        QCOMPARE(AppInfo::title(), QStringLiteral("Chimewell"));
    }
};

QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
