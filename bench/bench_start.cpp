// The start of the program against bench/bare_clock, a bare window with a
// ticking label: from starting the process until its first window is mapped
// on an X server of its own (Xvfb), then, once it has settled, its resident
// memory and the shared libraries it has mapped. Each figure is the median
// of the runs; the timed figure is the program's.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <tuple>
#include <vector>
#include <xcb/xcb.h>

namespace {
// A virtual screen with a connection that hears every top-level window mapped.
class Screen
{
public:
    Screen()
    {
        m_display = QStringLiteral(":%1").arg(90 + QCoreApplication::applicationPid() % 9);
        m_server.start(QStringLiteral("Xvfb"),
                       {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        for (int i = 0; i < 100 && !m_connection; ++i) {
            QThread::msleep(50);
            xcb_connection_t *c = xcb_connect(qPrintable(m_display), nullptr);
            if (xcb_connection_has_error(c) == 0)
                m_connection = c;
            else
                xcb_disconnect(c);
        }
        if (!m_connection)
            return;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Screen()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_server.kill();
        m_server.waitForFinished();
    }
    [[nodiscard]] bool ready() const { return m_connection != nullptr; }
    [[nodiscard]] const QString &display() const { return m_display; }

    void forgetEvents()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_connection))
            std::free(e);
    }
    // Waits for a top-level window to be mapped; false after `timeoutMs`.
    bool awaitMap(int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (waited.elapsed() < timeoutMs) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_connection)) {
                const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                std::free(e);
                if (mapped)
                    return true;
            }
            poll(&fd, 1, 5);
        }
        return false;
    }

private:
    QProcess m_server;
    QString m_display;
    xcb_connection_t *m_connection = nullptr;
};

Screen &screen()
{
    static Screen s;
    return s;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Resident memory in MB and the shared libraries mapped, of process `pid`.
std::pair<double, int> footprint(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    double rss = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QSet<QByteArray> libraries;
    if (maps.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const QByteArray file = line.mid(line.indexOf('/'));
            if (line.contains('/') && file.contains(".so"))
                libraries.insert(file);
        }
    }
    return {rss, static_cast<int>(libraries.size())};
}

struct Started
{
    double ms = -1;
    double residentMb = 0;
    int libraries = 0;
};

// Starts `program` (beside this benchmark) and ends it once it has settled.
Started start(Screen &x, const char *program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                 QLatin1String(program));
    p.setWorkingDirectory(QDir::tempPath());
    x.forgetEvents();
    QElapsedTimer started;
    started.start();
    p.start();
    Started s;
    if (p.waitForStarted() && x.awaitMap(10'000)) {
        s.ms = static_cast<double>(started.nsecsElapsed()) / 1e6;
        // The first window painted and the event loop idle.
        QThread::msleep(700);
        std::tie(s.residentMb, s.libraries) = footprint(p.processId());
    }
    p.kill();
    p.waitForFinished();
    return s;
}

// The program and the bare window in turns, so both meet the same machine.
void BM_Start(benchmark::State &state)
{
    Screen &x = screen();
    if (!x.ready()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    std::vector<Started> program;
    std::vector<Started> bare;
    for (auto _ : state) {
        bare.push_back(start(x, "bare_clock"));
        program.push_back(start(x, "chimewell"));
        if (bare.back().ms < 0 || program.back().ms < 0) {
            state.SkipWithError("no window was shown");
            return;
        }
        state.SetIterationTime(program.back().ms / 1e3);
    }
    const auto med = [](const std::vector<Started> &runs, double Started::*figure) {
        std::vector<double> values;
        for (const Started &s : runs)
            values.push_back(s.*figure);
        return median(values);
    };
    const auto libs = [](const std::vector<Started> &runs) {
        std::vector<double> values;
        for (const Started &s : runs)
            values.push_back(s.libraries);
        return median(values);
    };
    state.counters["program_ms"] = med(program, &Started::ms);
    state.counters["bare_ms"] = med(bare, &Started::ms);
    state.counters["ratio"] = med(program, &Started::ms) / med(bare, &Started::ms);
    state.counters["program_mb"] = med(program, &Started::residentMb);
    state.counters["bare_mb"] = med(bare, &Started::residentMb);
    state.counters["program_libs"] = libs(program);
    state.counters["bare_libs"] = libs(bare);
}
BENCHMARK(BM_Start)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
