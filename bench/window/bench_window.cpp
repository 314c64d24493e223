// The application's main window against the emulated processor, in this process, on a
// private virtual display, set up as the application sets itself up:
//   language   a language switch from the menu choice to the rebuilt window shown, and to the
//              old window destroyed
//   idle       CPU of the idle process: the link alone, then the window with no device,
//              connected with the Bluetooth source, and with the Player source (title and
//              position changing)
//   dialogs    memory after opening every dialog twice, and what opening and closing each
//              one ten times leaves behind
//   bench_window [--rounds N] [--compare OTHER] [mode...]
// Every round runs each mode in a process of its own; with --compare, OTHER (the same
// benchmark built from other sources) runs in turn with this one in every round, so that
// both see the same machine. Medians over the rounds are printed. Needs Xvfb.
#include "EmulatedProcessor.h"
#include "LabelTables.h"
#include "MainWindowManager.h"
#include "MessageModel.h"
#include "ProcessCpu.h"
#include "SingletonApplication.h"
#include "VirtualDisplay.h"
#include "WaitFor.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace {
// Passed to MessageModel when the link alone is measured.
const char* const kDeviceId = "DSP-ZQV-12-V1.0.";
// Source numbers as changeAtDevice takes them in its third argument.
constexpr int kBluetoothSource = 2;
constexpr int kPlayerSource = 5;

// One emulated processor is shared by everything in this process, which is why each mode's process
// sets it up from a reset.
emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

// The processor on the desk: factory records, a few music files, a status that agrees.
void setUpProcessor()
{
    // Resetting first makes every mode's process begin from the same emulated state.
    device().reset();
    device().loadFactoryRecords();
    device().setMusicFiles({{1, QStringLiteral("Music"), QStringLiteral("Intro.mp3")},
                            {2, QStringLiteral("Music"), QStringLiteral("Highway.mp3")},
                            {3, QStringLiteral("Music"), QStringLiteral("Night Drive.flac")},
                            {4, QStringLiteral("Test"), QStringLiteral("Pink Noise.wav")}});
    emu::Status status = device().status();
    status.currentFileId = 1;
    status.duration = 215;
    status.title = QStringLiteral("Intro.mp3");
    device().setStatus(status);
    // Selects the Bluetooth source, so the window connects to a processor that is not playing
    // anything.
    device().changeAtDevice(100, 1, kBluetoothSource);
}

// The event loop runs for ms.
void runFor(int ms)
{
    // A nested loop, so timers, device events and deferred work keep running during the wait. The
    // quit timer has the loop as its context, so it cannot fire after the loop is gone.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool connectedAndRead(m_widget* window)
{
    // The window counts as connected and read once its link button is checked and its model's
    // queue has emptied.
    return window->ui->LinkButton->isChecked() && window->m_model->m_queue.isEmpty();
}

// CPU milliseconds per second while the event loop runs for seconds: the whole process, and
// the GUI thread alone, where the window's work happens.
struct Idle
{
    double process = 0;
    double gui = 0;
};

// One second of warm-up comes first so that start-up work is not counted. Example: 150 ms of
// process CPU over 5000 ms of wall time gives 30 ms/s. The GUI thread is the thread whose id
// equals the process id.
Idle idleCpu(int seconds)
{
    const QString self = QStringLiteral("self");
    runFor(1000);
    const double processBefore = processCpuMs(self);
    const double guiBefore = threadCpuMs(self, getpid());
    QElapsedTimer timer;
    timer.start();
    runFor(seconds * 1000);
    const double ms = double(timer.elapsed());
    return {(processCpuMs(self) - processBefore) * 1000.0 / ms,
            (threadCpuMs(self, getpid()) - guiBefore) * 1000.0 / ms};
}

// VmRSS or VmHWM of this process in MiB.
double memoryMiB(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

double heapInUseKiB()
{
    // glibc's count of bytes currently handed out by malloc, given in KiB.
    return double(mallinfo2().uordblks) / 1024;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One figure for the parent process: "@ key|description|value".
void report(const char* key, const QString& description, double value)
{
    std::printf("@ %s|%s|%.3f\n", key, qPrintable(description), value);
    std::fflush(stdout);
}

// Finds the setup-menu action whose "index" property matches; nullptr if there is none.
QAction* languageAction(m_widget* window, int index)
{
    for (QAction* action : window->m_setupMenu->findChildren<QAction*>()) {
        if (action->property("index").toInt() == index)
            return action;
    }
    return nullptr;
}

// Each switch first waits until the current window is connected and read, then lets it settle for
// 300 ms. Switches alternate between index 3 and index 1, so every one of them changes the
// language.
int languageBench(MainWindowManager& manager, int switches)
{
    std::vector<double> shown, destroyed;
    for (int n = 0; n < switches; ++n) {
        m_widget* old = manager.mainWindow();
        if (!waitFor([old] { return connectedAndRead(old); }, 10000)) {
            std::fprintf(stdout, "switch %d: the window did not connect\n", n + 1);
            return 1;
        }
        runFor(300);
        QAction* action = languageAction(old, n % 2 == 0 ? 3 : 1);
        QPointer<m_widget> oldWindow(old);
        QElapsedTimer timer;
        double shownMs = -1;
        // From the event loop, as a click on the menu entry comes.
        QTimer::singleShot(0, action, [&] {
            timer.start();
            action->trigger();
            // Taken when trigger() returns, that is, once the rebuilt window is shown.
            shownMs = double(timer.nsecsElapsed()) / 1e6;
        });
        waitFor([&] { return shownMs >= 0 && oldWindow.isNull(); }, 10000);
        shown.push_back(shownMs);
        // Measured after the QPointer went null, that is, once the old window had been deleted.
        destroyed.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("language.shown",
           QStringLiteral("language switch: menu choice to the rebuilt window "
                          "shown, ms (target 250)"),
           median(shown));
    report("language.destroyed",
           QStringLiteral("language switch: menu choice to the old window destroyed, ms"),
           median(destroyed));
    return 0;
}

// A playing file whose position moves on every second and whose title changes every tenth.
class Player : public QObject
{
public:
    // Ticks once a second from construction for as long as the object lives.
    Player()
    {
        connect(&m_clock, &QTimer::timeout, this, [this] { tick(); });
        m_clock.start(1000);
    }

private:
    void tick()
    {
        emu::Status status = device().status();
        status.playState = 1;
        status.duration = 240;
        if (++m_seconds % 10 == 0) {
            // The file id cycles 1 to 4: 4 % 4 + 1 gives 1. On the tenth second of 1, it becomes 2
            // and the title "Track 2.mp3", and the position restarts at 0.
            status.currentFileId = uint16_t(status.currentFileId % 4 + 1);
            status.title = QStringLiteral("Track %1.mp3").arg(status.currentFileId);
            status.elapsed = 0;
        } else {
            status.elapsed = uint16_t(status.elapsed + 1);
        }
        device().setStatus(status);
    }

    QTimer m_clock;
    int m_seconds = 0;
};

// The whole process, and what the window adds to the GUI thread's share of the link's work.
void reportIdle(const char* key, const QString& what, const Idle& idle, const Idle& link)
{
    report(key, QStringLiteral("idle CPU, %1, ms/s").arg(what), idle.process);
    report(qPrintable(QStringLiteral("%1.added").arg(QLatin1String(key))),
           QStringLiteral("  of which the window adds in the GUI thread, ms/s"),
           idle.gui - link.gui);
}

int idleBench(int seconds)
{
    Idle link;
    {
        // This scope destroys the link-only model before the window exists, so the two never run
        // side by side.
        MessageModel model(QString::fromLatin1(kDeviceId));
        bool identified = false;
        QObject::connect(&model, &MessageModel::sig_UsbConnect, [&] { identified = true; });
        if (!model.start() || !waitFor([&] { return identified; }, 5000)) {
            std::printf("the link alone did not connect\n");
            return 1;
        }
        link = idleCpu(seconds);
        report("idle.link", QStringLiteral("idle CPU, link alone, connected, ms/s"), link.process);
        report("idle.link.gui", QStringLiteral("  of which in the GUI thread, ms/s"), link.gui);
        model.stop();
    }

    // Detaching leaves the window with no device for the "no device" figure; the next attach
    // brings the device back.
    device().detach();
    MainWindowManager manager;
    manager.showMainWindow();
    SingletonApplication::endStartHeap();
    report("idle.nodevice", QStringLiteral("idle CPU, window, no device, ms/s"),
           idleCpu(seconds).process);

    device().attach();
    m_widget* window = manager.mainWindow();
    // Emits the link button's clicked signal directly, as a click would.
    emit window->ui->LinkButton->clicked();
    if (!waitFor([window] { return connectedAndRead(window); }, 10000)) {
        std::printf("the window did not connect\n");
        return 1;
    }
    reportIdle("idle.bt", QStringLiteral("window, connected, Bluetooth source (target: adds 1)"),
               idleCpu(seconds), link);

    device().changeAtDevice(100, 1, kPlayerSource);
    Player playing;
    // Gives the player's first tick time to arrive before the measurement starts.
    runFor(1000);
    reportIdle("idle.player",
               QStringLiteral("window, connected, Player source playing (target 10 in all)"),
               idleCpu(seconds), link);
    return 0;
}

// One way of opening a dialog from the window.
struct Opener
{
    const char* name;
    std::function<void(m_widget*)> open;
};

// setting() triggers the setup-menu action found in g_setupMenuIndex by its label; button() emits
// pressed() on the push button with that object name. The two file-menu entries are found by
// position 0 and 1.
std::vector<Opener> openers()
{
    auto setting = [](const char* text) {
        return [text](m_widget*) { g_setupMenuIndex.value(QString::fromUtf8(text))->trigger(); };
    };
    auto button = [](const char* name) {
        return [name](m_widget* w) {
            emit w->findChild<QPushButton*>(QString::fromLatin1(name))->pressed();
        };
    };
    return {
        {"sound effect load", [](m_widget* w) { w->m_fileMenu->actions().at(0)->trigger(); }},
        {"sound effect save", [](m_widget* w) { w->m_fileMenu->actions().at(1)->trigger(); }},
        {"firmware update", setting("固件更新")},
        {"advanced", setting("高级")},
        {"input EQ", setting("输入EQ")},
        {"boot source", setting("开机默认音源")},
        {"source volume", setting("音源音量")},
        {"custom sources", setting("自定义音源")},
        {"about", setting("关于")},
        {"channel type reset", button("ResetButton")},
        {"mixer", button("MixerButton")},
        {"delay groups", button("EqLinkButton_2")},
        {"all-pass", button("CH1AllPass_Button")},
        {"lock", button("LockButton")},
        {"channel link", button("linkchannelButton")},
    };
}

// Opens the dialog, closes it once it shows, and lets its deletion run.
bool openAndClose(const Opener& opener, m_widget* window)
{
    bool closed = false;
    QTimer closer;
    // Polls every 20 ms and closes whatever modal widget is active. It is started before the
    // opener because a dialog that runs its own event loop keeps open() from returning until this
    // timer closes it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
            closed = true;
        }
    });
    closer.start(20);
    opener.open(window);
    const bool ok =
        waitFor([&] { return closed && QApplication::activeModalWidget() == nullptr; }, 5000);
    closer.stop();
    // Waits for any requests the dialog sent to finish, then leaves 50 ms for deferred deletions
    // before the next opening.
    waitFor([window] { return window->m_model->m_queue.isEmpty(); }, 5000);
    runFor(50);
    return ok;
}

// Every dialog is opened twice before the peak is read, so first-open allocations are included.
// Then each dialog is opened once more as a warm-up before the heap snapshot and ten further
// openings; growth of 4096 bytes prints 4 KiB, about 0.4 KiB per opening.
int dialogsBench()
{
    MainWindowManager manager;
    manager.showMainWindow();
    SingletonApplication::endStartHeap();
    m_widget* window = manager.mainWindow();
    if (!waitFor([window] { return connectedAndRead(window); }, 10000)) {
        std::printf("the window did not connect\n");
        return 1;
    }
    runFor(1000);
    report("memory.start", QStringLiteral("memory after start and connection, peak MiB"),
           memoryMiB("VmHWM:"));
    const std::vector<Opener> all = openers();
    for (int round = 0; round < 2; ++round) {
        for (const Opener& opener : all) {
            if (!openAndClose(opener, window))
                std::printf("%s: did not open or close\n", opener.name);
        }
    }
    report("memory.dialogs",
           QStringLiteral("memory after opening every dialog twice, peak MiB (target 70 MB)"),
           memoryMiB("VmHWM:"));
    report("memory.dialogs.resident",
           QStringLiteral("memory after opening every dialog twice, resident MiB"),
           memoryMiB("VmRSS:"));
    for (const Opener& opener : all) {
        openAndClose(opener, window);
        const double heap = heapInUseKiB();
        for (int n = 0; n < 10; ++n)
            openAndClose(opener, window);
        report(qPrintable(QStringLiteral("memory.ten.%1").arg(QLatin1String(opener.name))),
               QStringLiteral("heap growth from opening and closing ten times, KiB: %1")
                   .arg(QLatin1String(opener.name)),
               heapInUseKiB() - heap);
    }
    return 0;
}

// The body of one child process: a fresh temporary directory serves as the working directory,
// config and runtime directories, so no settings outlast the run. The first four
// SingletonApplication calls come before the QApplication is constructed, the other two after it.
int runMode(const QString& mode, const QStringList& arguments, int argc, char** argv)
{
    QTemporaryDir home;
    QDir::setCurrent(home.path());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    // The window's log goes where nobody reads it, as when it is started from a menu; with
    // DSP_STAGE_LOG set it stays, for the stage lines.
    std::fflush(stderr);
    if (!qEnvironmentVariableIsSet("DSP_STAGE_LOG") && !std::freopen("/dev/null", "w", stderr))
        return 1;
    SingletonApplication::enableHighDpi();
    SingletonApplication::skipOpenGl();
    SingletonApplication::returnFreedMemory();
    SingletonApplication::reserveStartHeap();
    QApplication app(argc, argv);
    SingletonApplication::useNumberLocale();
    SingletonApplication::applyStyleSheet(QStringLiteral(":/qss/m_widget.qss"));
    setUpProcessor();
    device().attach();
    // The parent passes only the mode, so count is 0 there and the defaults apply: 10 switches, 5
    // s of idle.
    const int count = arguments.value(2).toInt();
    int result = 1;
    // The bench runs from inside the event loop. The manager belongs to this lambda, so it is
    // destroyed before exec() returns. An unknown mode leaves the result at 1.
    QTimer::singleShot(0, &app, [&] {
        if (mode == QLatin1String("language")) {
            MainWindowManager manager;
            manager.showMainWindow();
            SingletonApplication::endStartHeap();
            result = languageBench(manager, count > 0 ? count : 10);
        } else if (mode == QLatin1String("idle")) {
            result = idleBench(count > 0 ? count : 5);
        } else if (mode == QLatin1String("dialogs")) {
            result = dialogsBench();
        }
        std::fflush(stdout);
        app.exit(result);
    });
    app.exec();
    return result;
}
} // namespace

// The figures of every child run of one benchmark binary, by key.
struct Figures
{
    QStringList order;
    std::map<QString, QString> descriptions;
    std::map<QString, std::vector<double>> values;

    // "@ idle.bt|idle CPU ...|12.345" stores 12.345 under idle.bt. Other non-blank lines, such as
    // failure messages, are echoed.
    void read(const QByteArray& output)
    {
        for (const QByteArray& line : output.split('\n')) {
            if (!line.startsWith("@ ")) {
                if (!line.trimmed().isEmpty())
                    std::printf("%s\n", line.constData());
                continue;
            }
            const QList<QByteArray> parts = line.mid(2).split('|');
            if (parts.size() != 3)
                continue;
            const QString key = QString::fromUtf8(parts[0]);
            if (!order.contains(key))
                order << key;
            descriptions[key] = QString::fromUtf8(parts[1]);
            values[key].push_back(parts[2].toDouble());
        }
    }
};

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // With the mode variable set, this process is a child that runs one mode, named in argv[1],
    // and builds its own QApplication.
    if (qEnvironmentVariableIsSet("DSP_BENCH_WINDOW_MODE"))
        return runMode(arguments.value(1), arguments, argc, argv);

    QCoreApplication app(argc, argv);
    int rounds = 3;
    QStringList binaries{QCoreApplication::applicationFilePath()};
    QStringList modes;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size())
            rounds = arguments[++i].toInt();
        else if (arguments[i] == QLatin1String("--compare") && i + 1 < arguments.size())
            binaries.prepend(arguments[++i]);
        else
            modes << arguments[i];
    }
    if (modes.isEmpty())
        modes = QStringList{QStringLiteral("language"), QStringLiteral("idle"),
                            QStringLiteral("dialogs")};

    QProcess server;
    const QString display = startVirtualDisplay(server);
    if (display.isEmpty()) {
        std::fprintf(stderr, "no virtual display: Xvfb is needed\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    // Makes every child take the single-mode path.
    environment.insert(QStringLiteral("DSP_BENCH_WINDOW_MODE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    std::vector<Figures> figures(size_t(binaries.size()));
    for (int round = 0; round < rounds; ++round) {
        for (const QString& mode : modes) {
            for (int b = 0; b < binaries.size(); ++b) {
                // Binaries rotate like the programs in the start-up bench, so each runs first
                // equally often.
                const int which = (b + round) % int(binaries.size());
                QProcess child;
                child.setProcessEnvironment(environment);
                // A child's standard error shows at once; its standard output is read only after
                // it exits, with no time limit.
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(binaries.at(which), {mode});
                child.waitForFinished(-1);
                figures[size_t(which)].read(child.readAllStandardOutput());
            }
        }
    }
    server.terminate();
    server.waitForFinished();

    std::printf("medians over %d rounds:\n", rounds);
    for (int b = 0; b < binaries.size(); ++b)
        std::printf("  [%d] %s\n", b + 1, qPrintable(binaries.at(b)));
    // Only keys this binary reported are listed; a binary with no value for a key prints "-".
    for (const QString& key : figures.back().order) {
        std::printf("%-78s", qPrintable(figures.back().descriptions[key]));
        for (const Figures& f : figures) {
            const auto it = f.values.find(key);
            if (it == f.values.end())
                std::printf("  %9s", "-");
            else
                std::printf("  %9.2f", median(it->second));
        }
        std::printf("\n");
    }
    return 0;
}
