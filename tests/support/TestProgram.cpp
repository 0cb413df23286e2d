/*
 * Builds one program object per test, running on fake services whose raw pointers stay reachable
 * so tests can steer and inspect them. It also walks the program from its clock window to
 * whichever window a test asks for. A namespace-scope object points the runtime folder at a
 * temporary folder before any test runs.
 */
#include "support/TestProgram.h"

#include "support/Controls.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// The runners' locks go to a folder of the tests' own, never the user's
// runtime folder; a test that looks at its locks names its own.
struct OwnRuntimeFolder
{
    // Because this is a static at namespace scope, the variable is set during startup, before any
    // TestProgram builds a program.
    OwnRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit()); }
    QTemporaryDir folder;
};
const OwnRuntimeFolder ownRuntimeFolder;
} // namespace

TestProgram::TestProgram(const QDateTime &now)
{
    Services s;
    auto timeFake = std::make_unique<FakeTimeSource>(now);
    auto beeperFake = std::make_unique<FakeBeeper>();
    auto dialogsFake = std::make_unique<FakeDialogs>();
    auto launcherFake = std::make_unique<FakeLauncher>();
    auto registryFake = std::make_unique<FakeRegistry>();
    auto processesFake = std::make_unique<FakeProcessStarter>();
    auto attentionFake = std::make_unique<FakeAttention>();
    // The raw pointers are taken before the unique_ptrs are moved into Services, because the
    // locals are empty after the move.
    time = timeFake.get();
    beeper = beeperFake.get();
    dialogs = dialogsFake.get();
    launcher = launcherFake.get();
    registry = registryFake.get();
    processes = processesFake.get();
    attention = attentionFake.get();
    s.time = std::move(timeFake);
    s.beeper = std::move(beeperFake);
    s.dialogs = std::move(dialogsFake);
    s.launcher = std::move(launcherFake);
    s.registry = std::move(registryFake);
    s.processes = std::move(processesFake);
    s.attention = std::move(attentionFake);
    // The callback only counts calls, so tests can check how many times the program reported its
    // last window closed.
    program = std::make_unique<ChimewellProgram>(std::move(s), [this] { ++lastWindowClosedCalls; });
}

QWidget *TestProgram::showWindowWithARow(const QString &windowClass)
{
    program->showClock();
    if (windowClass == QLatin1String("clockFrm"))
        return program->clockWindow();
    if (windowClass == QLatin1String("frmAbout")) {
        program->showAbout();
        return program->aboutWindow();
    }
    program->showEditor();
    QTest::mouseClick(control(program->editorWindow(), "newBtn"), Qt::LeftButton);
    // For "commandFrm2" the editor is returned with the new row still unsaved; any other class
    // name goes on to save the row and open the list.
    if (windowClass == QLatin1String("commandFrm2"))
        return program->editorWindow();
    QTest::mouseClick(control(program->editorWindow(), "saveBtn"), Qt::LeftButton);
    program->showList();
    return program->listWindow();
}
