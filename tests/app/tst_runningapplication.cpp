/*
 * Runs the built application binary as a child process with its own runtime and settings folders,
 * and checks it from outside. While it runs it must hold the single-instance lock in its runtime
 * folder, and its window, shown on a virtual X display, must map no GL driver. launch prepares the
 * environment and starts the process; each test then waits for a given debug line in the merged
 * output before probing.
 */
#include "SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Starts the application in dir with its own runtime and settings folders and the debug log
// on; display empty runs it offscreen.
void launch(QProcess& application, const QTemporaryDir& dir, const QString& display = QString())
{
    // launch works once per temporary folder, since mkdir fails if runtime already exists.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("runtime")));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    // Owner-only mode, as expected of an XDG runtime folder; the lock probed in
    // holdsTheLockWhileRunning lives here.
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    // The tests wait on debug lines, so debug messages of every category are enabled.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    if (display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
        // Removed so an inherited value cannot override the application's own GL choice.
        environment.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    }
    application.setProcessEnvironment(environment);
    application.setWorkingDirectory(dir.path());
    // Merged so readAll also sees debug messages, which Qt writes to stderr.
    application.setProcessChannelMode(QProcess::MergedChannels);
    application.start(QStringLiteral(DSP_APP_BINARY), QStringList());
    QVERIFY(application.waitForStarted());
}
} // namespace

// The emulated application binary, run as the first instance.
class RunningApplicationTest : public QObject
{
    Q_OBJECT
private slots:
    void holdsTheLockWhileRunning();
    void windowLoadsNoGlDriver();
};

void RunningApplicationTest::holdsTheLockWhileRunning()
{
    QTemporaryDir dir;
    QProcess application;
    launch(application, dir);
    QByteArray output;
    // readAll consumes what it returns, so each retry appends to output before searching; the wait
    // ends at the first "m_widget()" or after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((output += application.readAll()).contains("m_widget()"), 30000);

    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    SingleInstanceGuard probe(QStringLiteral("DSP_X5TuneAppMutex"), runtime);
    // While the application runs, a guard of the same name in its runtime folder is refused.
    QVERIFY(!probe.tryAcquire());
    QCOMPARE(application.state(), QProcess::Running);

    application.kill();
    QVERIFY(application.waitForFinished());
    // Checked right after waitForFinished: the killed process leaves the lock free.
    QVERIFY(probe.tryAcquire());
}

// Nothing in the window draws with OpenGL: on a virtual X display, connected and drawn, the
// application has no GL driver loaded.
void RunningApplicationTest::windowLoadsNoGlDriver()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    QProcess display;
    // -displayfd 1 makes Xvfb write the display number it chose to its stdout, read below as one
    // line.
    display.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(display.waitForStarted());
    QVERIFY(display.waitForReadyRead(10000));

    QTemporaryDir dir;
    QProcess application;
    // The display number gets a ':' prefix to form a DISPLAY value.
    launch(application, dir,
           QStringLiteral(":") + QString::fromLatin1(display.readLine().trimmed()));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += application.readAll()).contains("slot_UsbConnect"), 30000);
    // Half a second more after the connect slot is reached gives the window time to be drawn.
    QTest::qWait(500);

    // Every shared library the process has mapped appears in its /proc maps file, so a loaded DRI
    // driver would show there as a name ending in _dri.so.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(application.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("_dri.so"), "a GL driver is loaded");
    application.kill();
    application.waitForFinished();
    display.terminate();
    display.waitForFinished();
}

QTEST_GUILESS_MAIN(RunningApplicationTest)
#include "tst_runningapplication.moc"
