/*
 * Qt Test cases for the About window, each building a fresh TestProgram whose fake registry,
 * process launcher and dialogs record what the window reads, starts, prompts and shows. The tests
 * check layout against a control table and label texts against AppInfo. They also cover moving the
 * title through an input prompt, closing by OK, keys or the desktop so the clock returns, and the
 * order in which System Info looks for a tool: registry values, then the desktop's tool, then
 * another on the PATH. GetKeyValue's handling of text, number, other and missing values is checked
 * directly.
 */
#include "about/frmAbout.h"
#include "clock/clockFrm.h"
#include "desktop/Twips.h"
#include "shared/AppInfo.h"
#include "support/ControlTable.h"
#include "support/Controls.h"
#include "support/TestProgram.h"

#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// toolKey names a full tool path; locationKey names a folder that is searched for MSINFO32.EXE, as
// the data rows below show.
const QString toolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH");
const QString locationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO");
// The one message expected whenever no tool is found or a found one fails to start.
const QString unavailable = QStringLiteral("System Information Is Unavailable At This Time");

// `key` is the key and the value name joined by '|', as the fake registry keeps them.
void setText(FakeRegistry &registry, const QString &key, const QString &text)
{
    // section('|', 0, 0) takes the text before the first '|' and section('|', 1) everything after
    // it, so "Key|Value" gives key "Key" and value name "Value".
    registry.setText(key.section('|', 0, 0), key.section('|', 1), text);
}

// Opens the window through the program, as the application does, and returns the instance the
// program keeps, so tests see the same object the program tracks.
frmAbout *openAbout(TestProgram &t)
{
    t.program->showAbout();
    return t.program->aboutWindow();
}

// Runs pending deleteLater deletions, so a window closed by the last step is gone before a test
// checks aboutWindow() or the clock.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class FrmAboutTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a control's name, two expected strings, its twip rectangle and optionally a
    // font family and point size.
    void shouldLayOutEveryControl_data()
    {
        ControlTable::addColumns();
        using ControlTable::row;
        // The title is sized to its text at load (width 0 here: its place only);
        // the version follows it on the same line.
        const int titleWidth =
            static_cast<int>(std::lround(AppInfo::title().size() * 11.5 * 13.5 + 50));
        row("picIcon", nullptr, "", {240, 315, 510, 510});
        row("lblProductName", nullptr, "", {1050, 365, 0, 0}, "MS Sans Serif", 13.5);
        row("lblVersion", nullptr, "", {1050 + titleWidth, 475, 2145, 225});
        row("CopyrightLbl", nullptr, "", {1050, 1065, 4095, 255});
        row("EmailLbl", nullptr, "", {1050, 1310, 4125, 255});
        row("lblDescription", nullptr, "", {1050, 1800, 4095, 600});
        // Widths are written as right end minus left end: 5582 − 150 = 5432 twips for Line1(1).
        row("Line1(1)", nullptr, "", {150, 2505, 5582 - 150, 15});
        row("Line1(0)", nullptr, "", {240, 2520, 5657 - 240, 30});
        row("lblDisclaimer", nullptr, "", {255, 2700, 3645, 825});
        row("cmdOK", "OK", "exit About", {4245, 2700, 1245, 345});
        row("cmdSysInfo", "&System Info...", "view System information", {4260, 3150, 1230, 345});
    }
    void shouldLayOutEveryControl()
    {
        // check compares every row against the control of that name in the window.
        TestProgram t;
        ControlTable::check(openAbout(t));
    }

    void loadShouldShowTheVersionInformationWithoutACloseBox()
    {
        TestProgram t;
        frmAbout *window = openAbout(t);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Quennel Productions"));
        // 5760 × 3600 twips is 384 × 240 pixels at 15 twips a pixel.
        QCOMPARE(window->size(), Twips::rect(0, 0, 5760, 3600).size());
        const Qt::WindowFlags flags = window->windowFlags();
        // None of the close, minimise/maximise or system menu hints may be set.
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowSystemMenuHint)));
        QCOMPARE(control<QLabel>(window, "lblProductName")->text(), AppInfo::title());
        QCOMPARE(control<QLabel>(window, "lblVersion")->text(),
                 QStringLiteral("Version ") + QString::number(AppInfo::versionMajor()) + '.' +
                     QString::number(AppInfo::versionMinor()) + '.' +
                     QString::number(AppInfo::versionRevision()));
        QCOMPARE(control<QLabel>(window, "CopyrightLbl")->text(), AppInfo::copyright());
        QCOMPARE(control<QLabel>(window, "EmailLbl")->text(), AppInfo::contact());
        // Two spaces follow the colon in the expected description text.
        QCOMPARE(control<QLabel>(window, "lblDescription")->text(),
                 QStringLiteral("Description:  ") + AppInfo::description());
        QVERIFY(control<QLabel>(window, "lblDisclaimer")->text().isEmpty());
        QVERIFY(!control<QLabel>(window, "picIcon")->pixmap().isNull());
    }

    void menuEntryShouldNameAndDescribeTheProgramAsAboutDoes()
    {
        // The desktop entry's path comes from a macro set at build time; the same macro names the
        // file in the failure message.
        QFile entry(QStringLiteral(CHIMEWELL_DESKTOP_ENTRY));
        QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), CHIMEWELL_DESKTOP_ENTRY);
        QHash<QString, QString> keys;
        // Lines without '=' are stored with the whole line as key and an empty value, which does
        // not affect the Name and Comment lookups.
        for (const QString &line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
            // The entry's own keys, not those of its actions below.
            if (line.startsWith(QLatin1Char('[')) && line != u"[Desktop Entry]")
                break;
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        }
        QCOMPARE(keys.value(QStringLiteral("Name")), AppInfo::title());
        QCOMPARE(keys.value(QStringLiteral("Comment")), AppInfo::description());
    }

    void versionShouldFollowTheTitleSizedToItsCharacters()
    {
        TestProgram t;
        frmAbout *window = openAbout(t);
        auto *name = control<QLabel>(window, "lblProductName");
        QCOMPARE(name->font().pointSizeF(), 13.5);
        QVERIFY(name->font().bold());
        // Recomputed from the label's text rather than AppInfo, so the check follows whatever
        // title was loaded.
        const double width = name->text().size() * 11.5 * 13.5 + 50;
        const int widthTwips = static_cast<int>(std::lround(width));
        QCOMPARE(name->x(), Twips::toPixels(1050));
        QCOMPARE(name->width(), Twips::toPixels(widthTwips));
        // The version's left edge is the title's left edge plus its computed width, converted
        // together in twips before rounding.
        QCOMPARE(control(window, "lblVersion")->x(), Twips::toPixels(1050 + widthTwips));
        QCOMPARE(control(window, "lblVersion")->y(), Twips::toPixels(475));
    }

    void titleClickShouldMoveItOnlyToAWholeNumber_data()
    {
        // Only a whole number, surrounding blanks allowed, moves the title; a cancelled prompt
        // (null string), an empty answer, a word or a fraction leaves it at productNameTop.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("expectedTop");
        QTest::newRow("number") << "900" << 900;
        QTest::newRow("number with blanks") << " 120 " << 120;
        QTest::newRow("cancel") << QString() << frmAbout::productNameTop;
        QTest::newRow("empty") << "" << frmAbout::productNameTop;
        QTest::newRow("not a number") << "high" << frmAbout::productNameTop;
        QTest::newRow("fraction") << "12.5" << frmAbout::productNameTop;
    }
    void titleClickShouldMoveItOnlyToAWholeNumber()
    {
        QFETCH(QString, answer);
        QFETCH(int, expectedTop);
        TestProgram t;
        frmAbout *window = openAbout(t);
        auto *name = control<QLabel>(window, "lblProductName");
        // Queued before the click so the fake dialog has an answer ready when the title asks.
        t.dialogs->inputAnswers.push_back(answer);
        QTest::mouseClick(name, Qt::LeftButton);
        // Exactly one prompt per click, with the current top as its default answer.
        QCOMPARE(t.dialogs->prompts.size(), std::size_t(1));
        QCOMPARE(t.dialogs->prompts[0].prompt, QStringLiteral("enter vertical position integer"));
        QCOMPARE(t.dialogs->prompts[0].title, AppInfo::title());
        QCOMPARE(t.dialogs->prompts[0].defaultAnswer, QString::number(frmAbout::productNameTop));
        QCOMPARE(name->y(), Twips::toPixels(expectedTop));
        // Only the vertical position changes; the left edge stays at 1050 twips.
        QCOMPARE(name->x(), Twips::toPixels(1050));
    }

    void okShouldCloseAboutAndShowTheClock_data()
    {
        QTest::addColumn<int>("key");
        // Key 0 means a mouse click on cmdOK instead of a key press.
        QTest::newRow("click") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void okShouldCloseAboutAndShowTheClock()
    {
        QFETCH(int, key);
        TestProgram t;
        t.program->showClock();
        // Opening About from the clock's button hides the clock until About goes away.
        QTest::mouseClick(control(t.program->clockWindow(), "aboutBtn"), Qt::LeftButton);
        QVERIFY(!t.program->clockWindow()->isVisible());
        frmAbout *window = t.program->aboutWindow();
        QVERIFY(window);
        // Waits for activation so the key press reaches the window and its default and cancel
        // buttons.
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (key == 0)
            QTest::mouseClick(control(window, "cmdOK"), Qt::LeftButton);
        else
            QTest::keyClick(window, Qt::Key(key));
        settle();
        QVERIFY(!t.program->aboutWindow());
        QVERIFY(t.program->clockWindow()->isVisible());
        // Closing About and showing the clock must not count as the application's last window
        // closing.
        QCOMPARE(t.lastWindowClosedCalls, 0);
    }

    void enterOnSystemInfoShouldStartTheToolAndKeepAbout()
    {
        TestProgram t;
        t.program->showClock();
        QTest::mouseClick(control(t.program->clockWindow(), "aboutBtn"), Qt::LeftButton);
        frmAbout *window = t.program->aboutWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // With cmdSysInfo focused, Return activates it rather than OK, so About stays open and
        // keeps the same instance.
        control(window, "cmdSysInfo")->setFocus();
        QTest::keyClick(window, Qt::Key_Return);
        settle();
        QCOMPARE(t.program->aboutWindow(), window);
        // With no tool anywhere, pressing System Info says so.
        QCOMPARE(t.dialogs->messages.size(), std::size_t(1));
        QCOMPARE(t.dialogs->messages[0].text,
                 QStringLiteral("System Information Is Unavailable At This Time"));
    }

    void closingAboutByTheDesktopShouldAlsoBringTheClockBack()
    {
        TestProgram t;
        t.program->showClock();
        t.program->clockWindow()->hide();
        // close() takes the same path as the desktop's close, which also has to bring the clock
        // back.
        openAbout(t)->close();
        settle();
        QVERIFY(!t.program->aboutWindow());
        QVERIFY(t.program->clockWindow()->isVisible());
    }

    void sysInfoShouldStartTheFirstToolFound_data()
    {
        QTest::addColumn<QString>("toolPath");
        QTest::addColumn<QString>("toolFolder");
        QTest::addColumn<bool>("folderHasTool");
        QTest::addColumn<QString>("onPath");
        QTest::addColumn<QString>("started");
        // registryReads counts how many registry reads the search may make: once the first value
        // is found, the second is never read.
        QTest::addColumn<int>("registryReads");

        const QString tool = QStringLiteral("C:\\Tools\\msinfo32.exe");
        const QString folder = QStringLiteral("C:\\Shared\\MSInfo");
        const QString inFolder = folder + QStringLiteral("\\MSINFO32.EXE");
        const QString hardinfo = QStringLiteral("/usr/bin/hardinfo");
        QTest::newRow("first value: second never looked at")
            << tool << folder << true << "" << tool << 1;
        // The folder value is joined with "\\MSINFO32.EXE", and that file must exist for the tool
        // to be started.
        QTest::newRow("second value with its file") << "" << folder << true << "" << inFolder << 2;
        QTest::newRow("second value without its file") << "" << folder << false << ""
                                                       << "" << 2;
        QTest::newRow("no registry: tool on the PATH") << ""
                                                       << "" << false << hardinfo << hardinfo << 2;
        QTest::newRow("nothing at all") << ""
                                        << "" << false << ""
                                        << "" << 2;
    }
    void sysInfoShouldStartTheFirstToolFound()
    {
        QFETCH(QString, toolPath);
        QFETCH(QString, toolFolder);
        QFETCH(bool, folderHasTool);
        QFETCH(QString, onPath);
        QFETCH(QString, started);
        QFETCH(int, registryReads);
        TestProgram t;
        // Empty strings leave the value unset in the fake registry.
        if (!toolPath.isEmpty())
            setText(*t.registry, toolKey, toolPath);
        if (!toolFolder.isEmpty())
            setText(*t.registry, locationKey, toolFolder);
        if (folderHasTool)
            t.processes->existingFiles.push_back(toolFolder + QStringLiteral("\\MSINFO32.EXE"));
        if (!onPath.isEmpty())
            t.processes->onPath.insert(QStringLiteral("hardinfo"), onPath);

        QTest::mouseClick(control(openAbout(t), "cmdSysInfo"), Qt::LeftButton);

        QCOMPARE(t.registry->reads.size(), registryReads);
        // The tool path value is always the first one read, whatever follows.
        QCOMPARE(t.registry->reads.first(), toolKey);
        // An empty expected path means nothing was started; the window must then show the
        // unavailable message once, with an empty title.
        QCOMPARE(t.processes->started, started.isEmpty() ? QStringList() : QStringList{started});
        if (started.isEmpty()) {
            QCOMPARE(t.dialogs->messages.size(), std::size_t(1));
            QCOMPARE(t.dialogs->messages[0].text, unavailable);
            QVERIFY(t.dialogs->messages[0].title.isEmpty());
        } else {
            QVERIFY(t.dialogs->messages.empty());
        }
    }

    // Without the registry's tool: the desktop's own information page, else
    // another tool on the PATH; GNOME's settings only under GNOME.
    void sysInfoShouldStartTheDesktopsOwnTool_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QStringList>("arguments");

        const QStringList all = {"hardinfo", "kinfocenter", "gnome-control-center",
                                 "gnome-system-monitor"};
        const QStringList aboutPage = {"info-overview"};
        QTest::newRow("KDE") << "KDE" << all << "kinfocenter" << QStringList();
        QTest::newRow("GNOME") << "GNOME" << all << "gnome-control-center" << aboutPage;
        // XDG_CURRENT_DESKTOP may list several names separated by ':'; GNOME named second must
        // still be recognised.
        QTest::newRow("GNOME, named second")
            << "ubuntu:GNOME" << all << "gnome-control-center" << aboutPage;
        QTest::newRow("another desktop") << "XFCE" << all << "hardinfo" << QStringList();
        QTest::newRow("no desktop named") << "" << all << "hardinfo" << QStringList();
        // Under another desktop GNOME's settings are skipped even when installed, and
        // gnome-system-monitor is used instead.
        QTest::newRow("GNOME's settings never outside GNOME")
            << "XFCE" << QStringList{"gnome-control-center", "gnome-system-monitor"}
            << "gnome-system-monitor" << QStringList();
        QTest::newRow("KDE's tool under another desktop")
            << "GNOME" << QStringList{"kinfocenter"} << "kinfocenter" << QStringList();
        QTest::newRow("none installed") << "GNOME" << QStringList() << "" << QStringList();
    }
    void sysInfoShouldStartTheDesktopsOwnTool()
    {
        QFETCH(QString, desktop);
        QFETCH(QStringList, installed);
        QFETCH(QString, started);
        QFETCH(QStringList, arguments);
        // The desktop name is set per row and put back by the scope guard on every exit, including
        // a comparison's early return.
        const QByteArray before = qgetenv("XDG_CURRENT_DESKTOP");
        const auto restore = qScopeGuard([&] { qputenv("XDG_CURRENT_DESKTOP", before); });
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        TestProgram t;
        for (const QString &tool : installed)
            t.processes->onPath.insert(tool, QStringLiteral("/usr/bin/") + tool);

        QTest::mouseClick(control(openAbout(t), "cmdSysInfo"), Qt::LeftButton);

        if (started.isEmpty()) {
            QVERIFY(t.processes->started.isEmpty());
            QCOMPARE(t.dialogs->messages.size(), std::size_t(1));
            QCOMPARE(t.dialogs->messages[0].text, unavailable);
            return;
        }
        // The started program is the full path from the PATH lookup, and the arguments are those
        // of the first start.
        QCOMPARE(t.processes->started, QStringList{t.processes->onPath.value(started)});
        QCOMPARE(t.processes->startedArguments.front(), arguments);
        QVERIFY(t.dialogs->messages.empty());
    }

    void sysInfoShouldSaySoWhenTheToolWillNotStart()
    {
        TestProgram t;
        // A registry path is found, but the fake launcher fails, so the failure must still end in
        // the unavailable message.
        setText(*t.registry, toolKey, QStringLiteral("C:\\gone.exe"));
        t.processes->startSucceeds = false;
        QTest::mouseClick(control(openAbout(t), "cmdSysInfo"), Qt::LeftButton);
        QCOMPARE(t.dialogs->messages.size(), std::size_t(1));
        QCOMPARE(t.dialogs->messages[0].text, unavailable);
    }

    void getKeyValueShouldReadTextAndNumbers_data()
    {
        // type holds registry type codes: 1 is text, 4 a 32-bit number, 3 binary data.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");

        const auto number = [](quint32 n) {
            // Four little-endian bytes, as a 32-bit registry number is stored: 256 becomes 00 01
            // 00 00, zero bytes that a text read would cut at.
            QByteArray bytes(4, '\0');
            qToLittleEndian(n, bytes.data());
            return bytes;
        };
        const QString before = QStringLiteral("held before");
        const QString path = QStringLiteral("C:\\Programme\\Übersicht.exe");
        QTest::newRow("text") << 1 << path.toUtf8() << true << path;
        // Text ends at its first NUL: "abc\0def" reads as "abc".
        QTest::newRow("text cut at its first NUL")
            << 1 << QByteArray("abc\0def", 7) << true << QStringLiteral("abc");
        QTest::newRow("empty text") << 1 << QByteArray() << true << QString();
        QTest::newRow("number") << 4 << number(1234567) << true << QString::number(1234567);
        QTest::newRow("number with zero bytes") << 4 << number(256) << true << QString::number(256);
        QTest::newRow("largest number")
            << 4 << number(0xFFFFFFFFu) << true << QString::number(0xFFFFFFFFu);
        // An unhandled type still reports the value as found but leaves keyVal unchanged.
        QTest::newRow("other type keeps the old text")
            << 3 << QByteArray("\x01\x02", 2) << true << before;
        // A missing value returns false and empties keyVal instead of keeping its old text.
        QTest::newRow("missing value") << 1 << QByteArray() << false << QString();
    }
    void getKeyValueShouldReadTextAndNumbers()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        TestProgram t;
        if (present)
            t.registry->values.insert(QStringLiteral("Key|Value"),
                                      Registry::Value{std::uint32_t(type), data});
        // Starting non-empty lets rows tell a replaced, a kept and a cleared value apart.
        QString keyVal = QStringLiteral("held before");
        const bool found = openAbout(t)->GetKeyValue(Registry::LocalMachine, QStringLiteral("Key"),
                                                     QStringLiteral("Value"), keyVal);
        QCOMPARE(found, present);
        QCOMPARE(keyVal, expected);
    }
};

// Builds the application object and runs every private slot, feeding each test the rows from its
// _data slot.
QTEST_MAIN(FrmAboutTest)
#include "tst_frmabout.moc"
