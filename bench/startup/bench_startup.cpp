// Start-up of the application on a private virtual X display: the time from the process
// start to the main window being mapped, the peak memory, whether a GL stack was loaded, and
// the CPU the idle window takes afterwards.
//   bench_startup [--runs N] [--idle SECONDS] [program]
// The program defaults to the emulated build, which connects at once; the installed one
// (DSPTune) runs with no device. Needs Xvfb.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {
const char* const kWindowTitle = "DSP-X7Tune";

struct Options
{
    int runs = 10;
    int idleSeconds = 10;
    QString program = QStringLiteral(DSP_EMULATED_BINARY);
};

Options parse(const QStringList& arguments)
{
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--runs") && i + 1 < arguments.size())
            options.runs = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--idle") && i + 1 < arguments.size())
            options.idleSeconds = arguments[++i].toInt();
        else
            options.program = arguments[i];
    }
    return options;
}

// Xvfb picks a free display number and writes it to the descriptor given.
QString startDisplay(QProcess& server)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return {};
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        return {};
    return QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());
}

// Watches the root window for top-level windows being mapped (no window manager runs).
class MapWatcher
{
public:
    explicit MapWatcher(const QString& display)
    {
        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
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
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
                const xcb_window_t window =
                    mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
                free(event);
                if (!mapped)
                    continue;
                const QByteArray shown = titleOf(window);
                if (shown == title)
                    return true;
                m_otherTitles << shown;
            }
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, 5);
        }
        return false;
    }

private:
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

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Peak resident memory in MiB.
double peakMemoryMiB(qint64 pid)
{
    for (const QByteArray& line : procFile(pid, "status").split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// User and system CPU time so far, in seconds.
double cpuSeconds(qint64 pid)
{
    const QByteArray stat = procFile(pid, "stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The toolkit always links the GL dispatch libraries; a GL stack in use brings its driver.
bool loadsGl(qint64 pid)
{
    const QByteArray maps = procFile(pid, "maps");
    return maps.contains("_dri.so") || maps.contains("libLLVM");
}

struct Run
{
    double startMs = -1;
    double peakMiB = 0;
    bool gl = false;
    double idleCpuMsPerS = -1;
};

Run runOnce(const Options& options, const QString& display, bool measureIdle)
{
    Run run;
    QTemporaryDir home;
    QDir(home.path()).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    MapWatcher watcher(display);
    if (!watcher.ok())
        return run;
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setWorkingDirectory(home.path());
    application.setStandardOutputFile(QProcess::nullDevice());
    application.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    application.start(options.program, QStringList());
    if (!application.waitForStarted())
        return run;
    if (watcher.waitForWindow(kWindowTitle, 20000))
        run.startMs = double(clock.nsecsElapsed()) / 1e6;
    else
        std::fprintf(stderr, "no window \"%s\"; mapped: \"%s\"; %s\n", kWindowTitle,
                     watcher.otherTitles().join("\", \"").constData(),
                     application.state() == QProcess::Running ? "running" : "ended");

    QThread::msleep(1500); // the connection, the read-out and the first paints
    const qint64 pid = application.processId();
    if (measureIdle) {
        const double before = cpuSeconds(pid);
        QThread::sleep(options.idleSeconds);
        run.idleCpuMsPerS = (cpuSeconds(pid) - before) * 1000 / options.idleSeconds;
    }
    run.peakMiB = peakMemoryMiB(pid);
    run.gl = loadsGl(pid);
    application.terminate();
    if (!application.waitForFinished(5000))
        application.kill();
    application.waitForFinished();
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    QProcess server;
    const QString display = startDisplay(server);
    if (display.isEmpty()) {
        std::fprintf(stderr, "no virtual display: Xvfb is needed\n");
        return 1;
    }
    std::printf("program %s\n", qPrintable(options.program));

    std::vector<double> starts;
    std::vector<double> peaks;
    bool gl = false;
    for (int i = 0; i < options.runs; ++i) {
        const Run run = runOnce(options, display, false);
        if (run.startMs < 0) {
            std::fprintf(stderr, "run %d: the window did not show\n", i + 1);
            continue;
        }
        starts.push_back(run.startMs);
        peaks.push_back(run.peakMiB);
        gl = gl || run.gl;
    }
    if (starts.empty())
        return 1;
    std::printf("start to window shown: median %.0f ms, min %.0f, max %.0f (target 200 ms)\n",
                median(starts), *std::min_element(starts.begin(), starts.end()),
                *std::max_element(starts.begin(), starts.end()));
    std::printf("peak memory: median %.1f MiB, max %.1f (target 60 MB)\n", median(peaks),
                *std::max_element(peaks.begin(), peaks.end()));
    std::printf("GL driver loaded: %s\n", gl ? "yes" : "no");
    if (options.idleSeconds > 0) {
        const Run idle = runOnce(options, display, true);
        std::printf("idle CPU over %d s: %.1f ms per second\n", options.idleSeconds,
                    idle.idleCpuMsPerS);
    }
    server.terminate();
    server.waitForFinished();
    return 0;
}
