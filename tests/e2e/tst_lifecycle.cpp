#include "clock/clockFrm.h"
#include "editor/commandFrm2.h"
#include "support/Controls.h"
#include "support/OtherProgram.h"
#include "support/TestProgram.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {
// The open windows, in the order the program keeps them.
std::array<QWidget *, 4> openWindows(const ChimewellProgram &program)
{
    return {program.clockWindow(), program.editorWindow(), program.listWindow(),
            program.aboutWindow()};
}

QWidget *windowNamed(const ChimewellProgram &program, QLatin1String name)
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

class LifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    void windowsFollowTheUsersClicks_data();
    void windowsFollowTheUsersClicks();
    void closingTheClockOverTheEditorEndsTheProgram_data();
    void closingTheClockOverTheEditorEndsTheProgram();
};

void LifecycleTest::windowsFollowTheUsersClicks_data()
{
    // A step is "window.control", a click, or "window.close", the desktop's
    // close box; after it, the windows on the screen.
    QTest::addColumn<QList<QLatin1String>>("steps");
    QTest::addColumn<QStringList>("shownAfter");
    QTest::newRow("Edit Commands, Exit, Close")
        << QList{"clockFrm.runBtn"_L1, "commandFrm2.OKButton"_L1, "clockFrm.exitBtn"_L1}
        << QStringList{"commandFrm2", "clockFrm", ""};
    QTest::newRow("the editor's close box, then the clock's")
        << QList{"clockFrm.runBtn"_L1, "commandFrm2.close"_L1, "clockFrm.close"_L1}
        << QStringList{"commandFrm2", "clockFrm", ""};
    // The alarm and the runner live with the clock: closing it ends the
    // program, never leaving a window open without them.
    QTest::newRow("closing the clock closes the list with it")
        << QList{"clockFrm.runBtn"_L1, "commandFrm2.listBtn"_L1, "commandFrm2.OKButton"_L1,
                 "clockFrm.exitBtn"_L1}
        << QStringList{"commandFrm2", "commandFrm2 commandsTbl", "clockFrm commandsTbl", ""};
    QTest::newRow("About, OK, Close")
        << QList{"clockFrm.aboutBtn"_L1, "frmAbout.cmdOK"_L1, "clockFrm.exitBtn"_L1}
        << QStringList{"frmAbout", "clockFrm", ""};
    QTest::newRow("About closed by the desktop")
        << QList{"clockFrm.aboutBtn"_L1, "frmAbout.close"_L1}
        << QStringList{"frmAbout", "clockFrm"};
}

void LifecycleTest::windowsFollowTheUsersClicks()
{
    QFETCH(QList<QLatin1String>, steps);
    QFETCH(QStringList, shownAfter);
    QTemporaryDir folder;
    TestProgram t;
    t.program->showClock();
    // The clock's load points the schedule at the program's folder.
    t.program->setDbPath(folder.filePath(QStringLiteral("Clock.mdb")));
    QCOMPARE(shownWindows(*t.program), QStringLiteral("clockFrm"));

    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QLatin1String step = steps.at(i);
        const qsizetype dot = step.indexOf(u'.');
        QWidget *window = windowNamed(*t.program, step.left(dot));
        QVERIFY2(window && window->isVisible(), qPrintable(QString(step)));
        const QLatin1String what = step.sliced(dot + 1);
        if (what == "close"_L1)
            window->close();
        else
            QTest::mouseClick(control(window, what), Qt::LeftButton);
        // Closed windows go once the click is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(shownWindows(*t.program), shownAfter.at(i));
        // In these walks no window is ever left hidden alone: the program ends
        // exactly when none is shown.
        QCOMPARE(t.lastWindowClosedCalls, shownAfter.at(i).isEmpty() ? 1 : 0);
    }
}

void LifecycleTest::closingTheClockOverTheEditorEndsTheProgram_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<bool>("ended");
    QTest::newRow("the editor's change stored") << "nightly copy" << false << true;
    QTest::newRow("a change that cannot be stored, left") << "13/45/2002" << true << true;
    QTest::newRow("a change that cannot be stored, kept") << "13/45/2002" << false << false;
}

// The ringing alarm brings the clock back over the editor; its close box
// then ends the program, the editor's change stored, or asks first where
// the change cannot be stored.
void LifecycleTest::closingTheClockOverTheEditorEndsTheProgram()
{
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    QFETCH(bool, ended);
    TestProgram t;
    OtherProgram other;
    other.addCommand(QStringLiteral("A"), QStringLiteral("/tmp/a"), QDate(2002, 3, 4),
                     QTime(8, 30));
    t.program->scheduleAsked = other.path();
    t.program->showClock();
    QTest::mouseClick(control(t.program->clockWindow(), "runBtn"), Qt::LeftButton);
    commandFrm2 *editor = t.program->editorWindow();
    QVERIFY(editor && editor->isVisible());
    const bool intoDate = typed.front().isDigit();
    auto *field = control<QLineEdit>(editor, intoDate ? "beepDate" : "cmdName");
    field->selectAll();
    QTest::keyClicks(field, typed);
    t.dialogs->askAnswers.push_back(leave);
    t.program->showClock();

    t.program->clockWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(shownWindows(*t.program), ended ? QString() : QStringLiteral("clockFrm commandFrm2"));
    QCOMPARE(t.lastWindowClosedCalls, ended ? 1 : 0);
    if (!ended)
        QVERIFY(t.program->clockWindow()->isTicking());
    if (!intoDate)
        QCOMPARE(other.table().value(0).value(QStringLiteral("cmdName")).toString(), typed);
}

QTEST_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
