/*
 * Runs the built program on a private X server under openbox, with openbox's thin frames or a
 * heavy theme, at a given Qt scale factor. It clicks through the clock, About, editor and list
 * windows. After each click it waits until the shown windows are framed, match the expected count,
 * and lie wholly inside the work area the window manager advertises. Desktop owns the Xvfb and
 * openbox processes and ends them when it goes out of scope. Its shownWindows() rebuilds each
 * frame from the client geometry that xwininfo reports and the frame extents that xprop reports.
 */
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Bounds each process wait and each qWaitFor poll.
constexpr int timeoutMs = 15000;

// A desktop's frames: openbox's own thin ones, or heavy ones whose border is
// thicker than the program can guess before the window is framed.
const QString heavyTheme = u"border.width: 16\npadding.width: 8\npadding.height: 8\n"_s;

// Returns whatever the tool wrote to standard output within the timeout, so an empty string if it
// failed to start.
QString output(const QString &program, const QStringList &arguments, const QString &display)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(timeoutMs);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A window of the program on the screen, with the frame the desktop drew.
struct Framed
{
    // xdotool's window id, as text.
    QString id;
    QString title;
    // The client rectangle grown by the frame extents.
    QRect frame;
};

// The numbers after the last '=' of an xprop answer ("A(CARDINAL) = 1, 2").
QList<int> cardinals(const QString &answer)
{
    QList<int> numbers;
    // "_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 800" gives 0, 0, 1280, 800; an answer without '='
    // gives an empty list.
    const qsizetype equals = answer.lastIndexOf(u'=');
    if (equals < 0)
        return numbers;
    for (const QString &n : answer.sliced(equals + 1).split(u',', Qt::SkipEmptyParts))
        numbers.push_back(n.trimmed().toInt());
    return numbers;
}

class Desktop
{
public:
    // A 1280 x 800 screen with openbox on it; empty display() if either fails.
    Desktop(const QString &folder, bool heavy)
    {
        // Xvfb names the display it found free.
        m_x.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s,
                              u"-nolisten"_s, u"tcp"_s});
        // With -displayfd 1, Xvfb writes the display number as one line on standard output; this
        // waits until that line arrives or Xvfb stops writing.
        while (!m_x.canReadLine() && m_x.waitForReadyRead(timeoutMs)) {
        }
        if (!m_x.canReadLine()) {
            qWarning() << "Xvfb did not start:" << m_x.readAllStandardError();
            return;
        }
        // A number such as 99 becomes the display name ":99".
        m_display = u':' + QString::fromLatin1(m_x.readLine()).trimmed();

        // The Heavy theme goes under the folder that XDG_DATA_HOME points to below; rc.xml names
        // either it or Clearlooks.
        QDir(folder).mkpath(u"themes/Heavy/openbox-3"_s);
        QFile theme(folder + u"/themes/Heavy/openbox-3/themerc"_s);
        QFile config(folder + u"/rc.xml"_s);
        if (!theme.open(QIODevice::WriteOnly) || !config.open(QIODevice::WriteOnly))
            return;
        theme.write(heavyTheme.toUtf8());
        config.write(u"<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><theme><name>%1</name>"
                     "</theme></openbox_config>\n"_s.arg(heavy ? u"Heavy"_s : u"Clearlooks"_s)
                         .toUtf8());
        config.close();
        theme.close();
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(u"DISPLAY"_s, m_display);
        m_env.insert(u"HOME"_s, folder);
        m_env.insert(u"XDG_CONFIG_HOME"_s, folder + u"/config"_s);
        m_env.insert(u"XDG_DATA_HOME"_s, folder);
        m_wm.setProcessEnvironment(m_env);
        // Running once it tells programs the screen's free area; started
        // again should the new display not have let it in yet.
        const QStringList wmArguments{u"--config-file"_s, config.fileName()};
        // Restarts openbox whenever it has exited, then reports ready only once the root window
        // carries a valid work area.
        const auto running = [this, &wmArguments] {
            if (m_wm.state() == QProcess::NotRunning)
                m_wm.start(u"openbox"_s, wmArguments);
            return workArea().isValid();
        };
        if (!QTest::qWaitFor(running, timeoutMs)) {
            qWarning() << "openbox on" << m_display
                       << "did not start:" << m_wm.readAllStandardError();
            // An empty display tells the caller that startup failed, just as when Xvfb does not
            // start.
            m_display.clear();
        }
    }
    ~Desktop()
    {
        // Ends openbox before Xvfb, so the window manager is stopped while its display still
        // exists.
        for (QProcess *p : {&m_wm, &m_x}) {
            p->terminate();
            p->waitForFinished(timeoutMs);
        }
    }
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    [[nodiscard]] const QString &display() const { return m_display; }
    [[nodiscard]] QProcessEnvironment environment() const { return m_env; }

    // The screen's free area, as the desktop tells programs.
    [[nodiscard]] QRect workArea() const
    {
        const QList<int> area =
            cardinals(output(u"xprop"_s, {u"-root"_s, u"_NET_WORKAREA"_s}, m_display));
        // The first four numbers are x, y, width and height; fewer than four give a null QRect,
        // which counts as not ready.
        return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
    }

    [[nodiscard]] QList<Framed> shownWindows() const
    {
        QList<Framed> shown;
        // Only viewable windows whose class matches "chimewell".
        const QStringList ids =
            output(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"chimewell"_s},
                   m_display)
                .split(u'\n', Qt::SkipEmptyParts);
        for (const QString &id : ids) {
            const QList<int> extents =
                cardinals(output(u"xprop"_s, {u"-id"_s, id, u"_NET_FRAME_EXTENTS"_s}, m_display));
            const QString info = output(u"xwininfo"_s, {u"-id"_s, id}, m_display);
            // Reads the number after a label up to the end of its line; a missing label gives 0.
            auto field = [&info](QLatin1String name) {
                const qsizetype at = info.indexOf(name);
                return at < 0
                           ? 0
                           : info.sliced(at + name.size()).section(u'\n', 0, 0).trimmed().toInt();
            };
            // A window not yet framed has no extents and is left out, so the wait below keeps
            // polling until the frame exists.
            if (extents.size() < 4)
                continue;
            const QRect client(field("Absolute upper-left X:"_L1),
                               field("Absolute upper-left Y:"_L1), field("Width:"_L1),
                               field("Height:"_L1));
            // The title is the first double-quoted text in xwininfo's output.
            const QString title = info.section(u'"', 1, 1);
            shown.push_back(
                {id, title,
                 client.marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]))});
        }
        return shown;
    }

private:
    QProcess m_x;
    QProcess m_wm;
    QString m_display;
    QProcessEnvironment m_env;
};

// Lists the windows last seen, for the failure message.
QString described(const QList<Framed> &windows)
{
    QStringList text;
    for (const Framed &w : windows) {
        text.push_back(u"%1 frame %2,%3 %4 x %5"_s.arg(w.title)
                           .arg(w.frame.left())
                           .arg(w.frame.top())
                           .arg(w.frame.width())
                           .arg(w.frame.height()));
    }
    return text.join(u"; "_s);
}
} // namespace

// The real program under a real window manager, which frames each window only
// as it maps it: every window the user can open at a desktop's scale factor
// lies wholly on a laptop's 1280 x 800 screen, frame and all.
class FramedWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"}) {
            // Every tool must be on PATH; one missing skips the whole test.
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(
                    u"%1 is not installed (tools/install-deps)"_s.arg(QString::fromLatin1(tool))));
        }
    }

    void everyWindowShouldLieWhollyOnTheScreen_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("heavy");
        // Three scales, each with thin and with heavy frames: six rows.
        for (const double scale : {1.0, 1.5, 2.0}) {
            QTest::addRow("scale %g, thin frames", scale) << scale << false;
            QTest::addRow("scale %g, heavy frames", scale) << scale << true;
        }
    }
    void everyWindowShouldLieWhollyOnTheScreen()
    {
        QFETCH(double, scale);
        QFETCH(bool, heavy);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Desktop desktop(folder.path(), heavy);
        QVERIFY2(!desktop.display().isEmpty(), "Xvfb and openbox did not start");
        const QRect screen = desktop.workArea();
        QVERIFY(screen.isValid());

        QProcessEnvironment env = desktop.environment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"QT_SCALE_FACTOR"_s, QString::number(scale));
        // Fixes the locale, so the program runs the same whatever the host's settings.
        env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(CHIMEWELL_PROGRAM),
                      {u"--schedule"_s, folder.filePath(u"Clock.mdb"_s)});
        // Ends the program on every exit from this function, including an early return from a
        // failed check.
        const auto stop = qScopeGuard([&program] {
            program.terminate();
            program.waitForFinished(timeoutMs);
        });

        // Each step clicks a button of the window in front, at its place in
        // the window's table (in twips), and names the windows then shown.
        struct Step
        {
            int left, top, width, height;
            QStringList shownAfter;
        };
        // The first step clicks nothing and only waits for the clock; the others give a button's
        // rectangle in twips.
        const QList<Step> steps{
            {0, 0, 0, 0, {u"clock"_s}},
            {4590, 2475, 1400, 375, {u"About"_s}},         // the clock's About
            {4245, 2700, 1245, 345, {u"clock"_s}},         // About's OK
            {4620, 675, 1400, 600, {u"editor"_s}},         // Edit Commands
            {120, 90, 915, 300, {u"editor"_s, u"list"_s}}, // the editor's List
        };
        QString front;
        for (const Step &step : steps) {
            if (step.width > 0) {
                // Noted before the click, so the wait can tell whether the clicked window has been
                // replaced.
                front = output(u"xdotool"_s, {u"getactivewindow"_s}, desktop.display()).trimmed();
                const auto at = [scale](int twips) {
                    // Fifteen twips per pixel at scale 1, times the scale. For the About button,
                    // the x centre 4590 + 700 = 5290 gives 353 at 1.0, 529 at 1.5 and 705 at 2.0.
                    return QString::number(std::lround(twips / 15.0 * scale));
                };
                // Coordinates are relative to the front window's origin; button 1 is the left
                // button.
                output(u"xdotool"_s,
                       {u"mousemove"_s, u"--window"_s, front, at(step.left + step.width / 2),
                        at(step.top + step.height / 2), u"click"_s, u"1"_s},
                       desktop.display());
            }
            // Shown, framed and moved in, however long the desktop takes.
            QList<Framed> shown;
            const auto whole = [&] {
                shown = desktop.shownWindows();
                // Only the count is compared; the expected names appear only in the message.
                if (shown.size() != step.shownAfter.size())
                    return false;
                // A lone window that is still the one clicked means the new window has not
                // replaced it yet.
                if (step.width > 0 && shown.size() == 1 && shown.front().id == front)
                    return false;
                // QRect::contains is true only when the whole frame lies inside the work area.
                return std::all_of(shown.cbegin(), shown.cend(),
                                   [&screen](const Framed &w) { return screen.contains(w.frame); });
            };
            QVERIFY2(QTest::qWaitFor(whole, timeoutMs),
                     qPrintable(u"after %1 at scale %2 on a %3 x %4 screen: %5"_s
                                    .arg(step.shownAfter.join(u", "_s))
                                    .arg(scale)
                                    .arg(screen.width())
                                    .arg(screen.height())
                                    .arg(described(shown))));
        }
    }
};

// The test itself shows no widgets; the program runs in its own process.
QTEST_GUILESS_MAIN(FramedWindowsTest)
#include "tst_framedwindows.moc"
