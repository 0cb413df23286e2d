#include "Controls.h"
#include "TestProgram.h"

#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace {
// The open windows, in the order the program keeps them.
std::array<QWidget *, 4> openWindows(const ChimewellProgram &program)
{
    return {program.clockWindow(), program.editorWindow(), program.listWindow(),
            program.aboutWindow()};
}

QWidget *windowNamed(const ChimewellProgram &program, const QString &name)
{
    for (QWidget *window : openWindows(program)) {
        if (window && window->objectName() == name)
            return window;
    }
    return nullptr;
}

// The windows on the screen, by name, blank-separated.
QString shownWindows(const ChimewellProgram &program)
{
    QStringList shown;
    for (QWidget *window : openWindows(program)) {
        if (window && window->isVisible())
            shown.push_back(window->objectName());
    }
    return shown.join(QLatin1Char(' '));
}
} // namespace

class tst_Lifecycle : public QObject
{
    Q_OBJECT

private slots:
    void windowsFollowTheUsersClicks_data();
    void windowsFollowTheUsersClicks();
};

void tst_Lifecycle::windowsFollowTheUsersClicks_data()
{
    // A step is "window.control", a click, or "window.close", the desktop's
    // close box; after it, the windows on the screen.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shownAfter");
    QTest::newRow("Edit Commands, Exit, Close")
        << QStringList{"clockFrm.runBtn", "commandFrm2.OKButton", "clockFrm.exitBtn"}
        << QStringList{"commandFrm2", "clockFrm", ""};
    QTest::newRow("the editor's close box, then the clock's")
        << QStringList{"clockFrm.runBtn", "commandFrm2.close", "clockFrm.close"}
        << QStringList{"commandFrm2", "clockFrm", ""};
    QTest::newRow("the list outlives the editor and the clock")
        << QStringList{"clockFrm.runBtn", "commandFrm2.listBtn", "commandFrm2.OKButton",
                       "clockFrm.exitBtn", "commandsTbl.OKButton"}
        << QStringList{"commandFrm2", "commandFrm2 commandsTbl", "clockFrm commandsTbl",
                       "commandsTbl", ""};
    QTest::newRow("About, OK, Close")
        << QStringList{"clockFrm.aboutBtn", "frmAbout.cmdOK", "clockFrm.exitBtn"}
        << QStringList{"frmAbout", "clockFrm", ""};
    QTest::newRow("About closed by the desktop")
        << QStringList{"clockFrm.aboutBtn", "frmAbout.close"}
        << QStringList{"frmAbout", "clockFrm"};
}

void tst_Lifecycle::windowsFollowTheUsersClicks()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shownAfter);
    QTemporaryDir folder;
    TestProgram t;
    t.program->showClock();
    // The clock's load points the schedule at the program's folder.
    t.program->dbPath = folder.filePath(QStringLiteral("Clock.mdb"));
    QCOMPARE(shownWindows(*t.program), QStringLiteral("clockFrm"));

    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString step = steps.at(i);
        QWidget *window = windowNamed(*t.program, step.section(QLatin1Char('.'), 0, 0));
        QVERIFY2(window && window->isVisible(), qPrintable(step));
        const QString what = step.section(QLatin1Char('.'), 1);
        if (what == QLatin1String("close"))
            window->close();
        else
            QTest::mouseClick(control(window, what.toLatin1().constData()), Qt::LeftButton);
        // Closed windows go once the click is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(shownWindows(*t.program), shownAfter.at(i));
        // In these walks no window is ever left hidden alone: the program ends
        // exactly when none is shown.
        QCOMPARE(t.lastWindowClosedCalls, shownAfter.at(i).isEmpty() ? 1 : 0);
    }
}

QTEST_MAIN(tst_Lifecycle)
#include "tst_lifecycle.moc"
