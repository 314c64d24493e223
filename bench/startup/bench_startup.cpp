// Start-up of the application on a private virtual X display: the time from the process
// start to the main window being mapped, beside a bare toolkit window started in the same
// run, the stages of the construction (the application's opt-in stage log), the peak memory,
// whether a GL stack was loaded, and the CPU the idle window takes afterwards.
//   bench_startup [--runs N] [--idle SECONDS] [--idle-runs N] [program...]
// The program defaults to the emulated build, which connects at once; the installed one
// (DSPTune) runs with no device. Several programs (say the build before a change and the one
// after it) are started in turn in every round, in a rotating order. Needs Xvfb.
#include "ProcessCpu.h"
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <poll.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {
// The title the watcher waits for with each program under test; it is compared byte for byte with
// the WM_NAME of every mapped top-level window.
const char* const kWindowTitle = "DSP-X7Tune";
// Must equal the title the bare window gives itself, or none of its runs ever counts as shown.
const char* const kBareTitle = "bare window";

// The timed rounds always run with no idle sampling; idleSeconds and idleRuns only drive the
// separate idle pass that follows them.
struct Options
{
    int runs = 10;
    int idleSeconds = 10;
    int idleRuns = 1;
    QStringList programs;
};

// Index 0 is the benchmark's own path, so it is skipped. Anything that is not a known flag
// followed by a value becomes a program, including a trailing "--runs" with nothing after it.
// toInt gives 0 for a non-number, so "--runs x" runs no rounds at all.
Options parse(const QStringList& arguments)
{
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size())
            options.runs = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--idle") && i + 1 < arguments.size())
            options.idleSeconds = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--idle-runs") && i + 1 < arguments.size())
            options.idleRuns = arguments[++i].toInt();
        else
            options.programs << arguments[i];
    }
    // With no program named, the compile-time DSP_EMULATED_BINARY path is measured.
    if (options.programs.isEmpty())
        options.programs << QStringLiteral(DSP_EMULATED_BINARY);
    return options;
}

// Watches the root window for top-level windows being mapped (no window manager runs).
class MapWatcher
{
public:
    // Opens a connection of its own and asks for substructure notifications on the first screen's
    // root, so every child of the root that gets mapped produces a MapNotify. With no window
    // manager running, top-level windows are direct children of the root. On a failed connection
    // m_root stays 0 and ok() reports false.
    explicit MapWatcher(const QString& display)
    {
        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // The event mask must reach the server before the program starts, which the flush ensures;
        // a map that comes earlier would be missed and the run would time out.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }
    // Titles of the other windows mapped meanwhile.
    QByteArrayList otherTitles() const { return m_otherTitles; }

    // Waits until a window with the title is mapped; false after timeoutMs.
    bool waitForWindow(const QByteArray& title, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            // Drains every queued event without blocking before it sleeps again.
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                // The top bit of response_type marks events sent with SendEvent; masking it lets
                // those count as map notifications too.
                const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
                const xcb_window_t window =
                    mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
                free(event);
                if (!mapped)
                    continue;
                const QByteArray shown = titleOf(window);
                if (shown == title)
                    return true;
                // Kept only for the message printed when the expected window never appears.
                m_otherTitles << shown;
            }
            // Sleeps for at most 5 ms or until the connection's socket has data, so the loop
            // neither spins nor overshoots the deadline by much more than 5 ms.
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, 5);
        }
        return false;
    }

private:
    // A synchronous round trip for WM_NAME of any type, limited to 256 32-bit units (1024 bytes).
    // A window without the property, or a failed request, gives empty bytes.
    QByteArray titleOf(xcb_window_t window)
    {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        if (!reply)
            return {};
        const QByteArray title(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        free(reply);
        return title;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    QByteArrayList m_otherTitles;
};

// Gives empty bytes when the process has already gone or the file cannot be read, so the callers
// then report 0 or false.
QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Peak resident memory in MiB.
double peakMemoryMiB(qint64 pid)
{
    // A line such as "VmHWM:   51200 kB" yields "51200", which is 50 MiB after the division. With
    // no such line the result is 0.
    for (const QByteArray& line : procFile(pid, "status").split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// The toolkit always links the GL dispatch libraries; a GL stack in use brings its driver.
bool loadsGl(qint64 pid)
{
    // Scans the paths of every mapping in the process for a DRI driver or the LLVM library.
    const QByteArray maps = procFile(pid, "maps");
    return maps.contains("_dri.so") || maps.contains("libLLVM");
}

// One stage of the application's stage log.
struct Stage
{
    QString name;
    double ms = 0;
};

// A value of -1 means the figure was not measured; Series::values drops negatives, so failed runs
// stay out of those medians.
struct Run
{
    double startMs = -1;
    // CPU time of the process when its window showed: steadier than the time on a busy machine.
    double cpuAtShownMs = -1;
    double peakMiB = 0;
    bool gl = false;
    double idleCpuMsPerS = -1;
    // From the process start to main, and the stages after it in their order.
    double beforeMainMs = -1;
    std::vector<Stage> stages;
};

// Lines "stage <name> <ms> at <ns>"; launchNs is the monotonic clock at the process start.
void readStages(const QString& logFile, qint64 launchNs, Run& run)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Take "stage build 12.5 at 900" as an example: head is "build 12.5", the last space splits it
    // into the name "build" and 12.5 ms. A name may itself contain spaces. Lines that do not fit
    // the form are skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int at = line.lastIndexOf(" at ");
        if (!line.startsWith("stage ") || at < 0)
            continue;
        const QByteArray head = line.mid(6, at - 6);
        const int space = head.lastIndexOf(' ');
        const QString name = QString::fromUtf8(head.left(space));
        // Only the first "main" line is used, and it is used for its timestamp, not its duration:
        // with a stamp of 1,250,000,000 ns and a launchNs of 1,200,000,000, beforeMainMs is 50.
        if (run.beforeMainMs < 0 && name == QLatin1String("main")) {
            run.beforeMainMs = double(line.mid(at + 4).trimmed().toLongLong() - launchNs) / 1e6;
            continue;
        }
        run.stages.push_back({name, head.mid(space + 1).toDouble()});
    }
}

Run runOnce(const QString& program, const char* title, const QString& display, int idleSeconds)
{
    Run run;
    // A fresh home for every run, so settings or runtime files written by one run cannot speed up
    // or slow down the next.
    QTemporaryDir home;
    QDir(home.path()).mkdir(QStringLiteral("runtime"));
    // The runtime directory is made owner-only, as XDG runtime directories are expected to be.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // Turns on the application's stage log, which goes to standard error and so into logFile.
    environment.insert(QStringLiteral("DSP_STAGE_LOG"), QStringLiteral("1"));
    // Removing QT_QPA_PLATFORM keeps an inherited platform choice from bypassing the X display set
    // above.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString logFile = home.filePath(QStringLiteral("log.txt"));

    // The watcher subscribes before the process starts, so an early map cannot slip past it.
    MapWatcher watcher(display);
    if (!watcher.ok())
        return run;
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setWorkingDirectory(home.path());
    application.setStandardOutputFile(QProcess::nullDevice());
    application.setStandardErrorFile(logFile);
    QElapsedTimer clock;
    // launchNs comes from the monotonic clock just before the start, on the same clock as the
    // stage log's "at" stamps. The elapsed clock starts after it, so startMs includes process
    // creation.
    const qint64 launchNs = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    clock.start();
    application.start(program, QStringList());
    if (!application.waitForStarted())
        return run;
    // A window that is not mapped within 20 s leaves startMs at -1.
    if (watcher.waitForWindow(title, 20000)) {
        run.startMs = double(clock.nsecsElapsed()) / 1e6;
        run.cpuAtShownMs = processCpuMs(QString::number(application.processId()));
    } else
        std::fprintf(stderr, "no window \"%s\"; mapped: \"%s\"; %s\n", title,
                     watcher.otherTitles().join("\", \"").constData(),
                     application.state() == QProcess::Running ? "running" : "ended");

    // This wait runs even when the window never showed, before idle CPU, memory and the GL check
    // are read.
    QThread::msleep(1500); // the connection, the read-out and the first paints
    const qint64 pid = application.processId();
    if (idleSeconds > 0) {
        const double before = processCpuMs(QString::number(pid));
        QThread::sleep(idleSeconds);
        // Gives CPU ms per wall second; 300 ms of CPU over 10 s gives 30.
        run.idleCpuMsPerS = (processCpuMs(QString::number(pid)) - before) / idleSeconds;
    }
    run.peakMiB = peakMemoryMiB(pid);
    run.gl = loadsGl(pid);
    // SIGTERM first, then SIGKILL after 5 s. The last wait reaps the process either way, so every
    // log line is on disk before readStages.
    application.terminate();
    if (!application.waitForFinished(5000))
        application.kill();
    application.waitForFinished();
    readStages(logFile, launchNs, run);
    return run;
}

// Takes a copy to sort. For an even count it returns the upper middle: {1, 2, 3, 4} gives 3. Empty
// gives 0, as minimum and maximum also do.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double minimum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double maximum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Every run of one program.
struct Series
{
    QString program;
    const char* title = kWindowTitle;
    std::vector<Run> runs;

    std::vector<double> starts() const { return values(&Run::startMs); }
    // Gathers one field of every run through a pointer to member, leaving out negative values.
    std::vector<double> values(double Run::*field) const
    {
        std::vector<double> values;
        for (const Run& run : runs)
            if (run.*field >= 0)
                values.push_back(run.*field);
        return values;
    }
};

// Stages are listed in the order they first appear across runs. The running sum adds up the
// medians of the stages, so it need not equal the median of any run's total.
void printStages(const Series& series)
{
    std::vector<double> beforeMain;
    QStringList order;
    std::map<QString, std::vector<double>> byName;
    for (const Run& run : series.runs) {
        if (run.beforeMainMs >= 0)
            beforeMain.push_back(run.beforeMainMs);
        for (const Stage& stage : run.stages) {
            if (!order.contains(stage.name))
                order << stage.name;
            byName[stage.name].push_back(stage.ms);
        }
    }
    // Without a single "main" line in any run, no stage figures are printed.
    if (beforeMain.empty()) {
        std::printf("  no stage log\n");
        return;
    }
    std::printf("  stages, median ms:\n    %-22s %7.1f\n", "process start to main",
                median(beforeMain));
    double sum = median(beforeMain);
    for (const QString& name : order) {
        sum += median(byName[name]);
        std::printf("    %-22s %7.1f   (sum %6.1f)\n", qPrintable(name), median(byName[name]), sum);
    }
}

void printSeries(const Series& series, double bareMedian)
{
    const std::vector<double> starts = series.starts();
    std::vector<double> peaks;
    // Peak memory and the GL flag are gathered from every run, whether or not its window showed.
    bool gl = false;
    for (const Run& run : series.runs) {
        peaks.push_back(run.peakMiB);
        gl = gl || run.gl;
    }
    std::printf("\nprogram %s\n", qPrintable(series.program));
    if (starts.empty()) {
        std::printf("  the window never showed\n");
        return;
    }
    std::printf("  start to window shown: median %.0f ms, min %.0f, max %.0f (%zu runs)\n",
                median(starts), minimum(starts), maximum(starts), starts.size());
    // bareMedian is 0 when the bare window never showed, and the ratio is then skipped. Example:
    // 600 ms against 200 ms prints 3.00.
    if (bareMedian > 0)
        std::printf("  ratio to the bare window: %.2f (target 3, or 200 ms)\n",
                    median(starts) / bareMedian);
    std::printf("  CPU time of the process when the window showed: median %.0f ms\n",
                median(series.values(&Run::cpuAtShownMs)));
    std::printf("  peak memory: median %.1f MiB, max %.1f (target 60 MB)\n", median(peaks),
                maximum(peaks));
    std::printf("  GL driver loaded: %s\n", gl ? "yes" : "no");
    printStages(series);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    QProcess server;
    // An empty name means the virtual display could not be started.
    const QString display = startVirtualDisplay(server);
    if (display.isEmpty()) {
        std::fprintf(stderr, "no virtual display: Xvfb is needed\n");
        return 1;
    }

    Series bare{QStringLiteral(DSP_BARE_WINDOW), kBareTitle, {}};
    std::vector<Series> programs;
    for (const QString& program : options.programs)
        programs.push_back({program, kWindowTitle, {}});
    // Every round starts the bare window and each program once, in a rotating order.
    std::vector<Series*> all{&bare};
    for (Series& series : programs)
        all.push_back(&series);
    // The order rotates by one each round. With the bare window and programs A and B, round 1 runs
    // bare, A, B, round 2 runs A, B, bare, and round 3 runs B, bare, A, so over a multiple of
    // three rounds each takes every position equally often.
    for (int round = 0; round < options.runs; ++round) {
        for (size_t i = 0; i < all.size(); ++i) {
            Series* series = all[(i + size_t(round)) % all.size()];
            // Timed runs sample no idle CPU, but each one still waits the 1.5 s settle before it
            // is stopped.
            const Run run = runOnce(series->program, series->title, display, 0);
            if (run.startMs < 0)
                std::fprintf(stderr, "round %d: %s did not show\n", round + 1,
                             qPrintable(series->program));
            // Failed runs are kept; starts() and values() filter them out.
            series->runs.push_back(run);
        }
    }
    const std::vector<double> bareStarts = bare.starts();
    std::printf("bare toolkit window: median %.0f ms, min %.0f, max %.0f; CPU when shown %.0f ms\n",
                median(bareStarts), minimum(bareStarts), maximum(bareStarts),
                median(bare.values(&Run::cpuAtShownMs)));
    for (const Series& series : programs)
        printSeries(series, median(bareStarts));

    // A separate pass with the bare window left out; only the programs rotate here, and each is
    // started afresh with idle sampling.
    if (options.idleSeconds > 0) {
        std::printf("\nidle CPU over %d s, connected (the emulated processor's default "
                    "source):\n",
                    options.idleSeconds);
        std::map<QString, std::vector<double>> idle;
        for (int round = 0; round < options.idleRuns; ++round)
            for (size_t i = 0; i < programs.size(); ++i) {
                const Series& series = programs[(i + size_t(round)) % programs.size()];
                idle[series.program].push_back(
                    runOnce(series.program, series.title, display, options.idleSeconds)
                        .idleCpuMsPerS);
            }
        for (const Series& series : programs)
            std::printf("  %s: median %.1f ms per second\n", qPrintable(series.program),
                        median(idle[series.program]));
    }
    // Stops the Xvfb server only after every child has finished.
    server.terminate();
    server.waitForFinished();
    return 0;
}
