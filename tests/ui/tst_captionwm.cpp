// The caption of a frameless window under a real window manager: a virtual X display with
// Openbox, real pointer input from xdotool, and the window in a process of its own. Skipped
// where one of the three programs is missing.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QSize kScreen(1280, 1024);

// Full path of the named executable found on PATH, or an empty string when there is none.
// initTestCase skips the whole test on empty, so later calls can assume a path.
QString program(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}
} // namespace

// The three child processes share m_environment, and each needs what the one before put there, so
// initTestCase starts them in this order: display, window manager, window.
class tst_CaptionWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void doubleClickMaximisesAndRestores();
    void dragMovesTheWindow();

private:
    bool startDisplay();
    bool startWindowManager();
    bool startWindow();
    void pointer(const QStringList& actions);
    // The next report of the window that starts with prefix, split at blanks.
    QStringList waitForReport(const QString& prefix, int timeoutMs = 5000);
    // The middle of the 30-pixel title bar in screen coordinates: half the reported width across
    // and 15 down from the reported origin. A window shown at (440, 362) gives (640, 377).
    QPoint captionPoint() const { return m_window.topLeft() + QPoint(m_window.width() / 2, 15); }

    // Holds the configuration and cache of the child programs, so Openbox reads no settings of the
    // user running the test. It is removed with the test object.
    QTemporaryDir m_home;
    // Starts as a copy of this process's environment and gains DISPLAY once Xvfb reports its
    // number. Every child process is started with it.
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QProcess m_display;
    QProcess m_manager;
    QProcess m_windowProcess;
    QByteArray m_output;
    // The frame geometry from the window's shown report. Caption points are taken from it, and
    // drag travel is measured against its top-left.
    QRect m_window;
};

void tst_CaptionWm::initTestCase()
{
    // If any one of the three is missing, QSKIP in initTestCase skips every test function of the
    // case.
    for (const char* name : {"Xvfb", "openbox", "xdotool"}) {
        if (program(name).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(name))));
    }
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                         m_home.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                         m_home.filePath(QStringLiteral("cache")));
    // xcb is forced because Xvfb is an X server. An inherited scale factor is dropped so it cannot
    // change the 400 x 300 size check or the pixel coordinates handed to xdotool.
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    // A display that fails to start skips the case, while a manager or window that fails to start
    // fails it.
    if (!startDisplay())
        QSKIP("no virtual display");
    QVERIFY(startWindowManager());
    QVERIFY(startWindow());
}

void tst_CaptionWm::cleanupTestCase()
{
    // Stops the children in reverse order of starting, so the display outlives its clients.
    // terminate comes first, kill follows after three seconds, and the last wait collects the
    // process.
    for (QProcess* process : {&m_windowProcess, &m_manager, &m_display}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000))
            process->kill();
        process->waitForFinished(3000);
    }
}

// Xvfb picks a free display number and writes it to the descriptor given.
bool tst_CaptionWm::startDisplay()
{
    // -displayfd 1 makes Xvfb write the display number it chose to its standard output, which
    // m_display reads. The screen argument here becomes 1280x1024x24.
    m_display.start(program("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_display.waitForStarted() || !m_display.waitForReadyRead(10000))
        return false;
    bool ok = false;
    // A first line of "99\n" trims to 99 and gives DISPLAY ":99". A line that is not a number
    // fails the start.
    const int number = m_display.readLine().trimmed().toInt(&ok);
    if (!ok)
        return false;
    m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number));
    return true;
}

bool tst_CaptionWm::startWindowManager()
{
    m_manager.setProcessEnvironment(m_environment);
    m_manager.start(program("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_manager.waitForStarted())
        return false;
    // Openbox is ready once its own windows exist.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // xdotool search exits with 0 only when a window of that class name exists. There are up
        // to 100 tries, 50 ms apart.
        QProcess search;
        search.setProcessEnvironment(m_environment);
        search.start(program("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"),
                                          QStringLiteral("openbox")});
        if (search.waitForFinished(3000) && search.exitCode() == 0)
            return true;
        QTest::qWait(50);
    }
    return false;
}

bool tst_CaptionWm::startWindow()
{
    m_windowProcess.setProcessEnvironment(m_environment);
    // The window's error output goes straight to this process's stderr, so only its reports reach
    // the channel that waitForReport reads.
    m_windowProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowProcess.start(QStringLiteral(CAPTION_WM_WINDOW), QStringList());
    if (!m_windowProcess.waitForStarted())
        return false;
    // A good report splits into five parts: "shown 440 362 400 300" gives shown, 440, 362, 400,
    // 300. Any other count, or no report within 10 seconds, fails the start.
    const QStringList shown = waitForReport(QStringLiteral("shown"), 10000);
    if (shown.size() != 5)
        return false;
    m_window = QRect(shown[1].toInt(), shown[2].toInt(), shown[3].toInt(), shown[4].toInt());
    return m_window.width() == 400 && m_window.height() == 300;
}

// QVERIFY and QCOMPARE return only from this helper. A failed command marks the test failed, but
// the caller still goes on to its own checks.
void tst_CaptionWm::pointer(const QStringList& actions)
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(m_environment);
    xdotool.start(program("xdotool"), actions);
    QVERIFY(xdotool.waitForFinished(10000));
    QCOMPARE(xdotool.exitCode(), 0);
}

// Polls in 100 ms slices. Lines that don't start with prefix are read and dropped for good. On
// timeout it returns an empty list, which callers see as a wrong size or an empty value(1).
QStringList tst_CaptionWm::waitForReport(const QString& prefix, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        while (m_windowProcess.canReadLine()) {
            const QString line = QString::fromUtf8(m_windowProcess.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line.split(QLatin1Char(' '));
        }
        m_windowProcess.waitForReadyRead(100);
    }
    return {};
}

void tst_CaptionWm::doubleClickMaximisesAndRestores()
{
    const QPoint caption = captionPoint();
    // Two clicks of button 1, 80 ms apart, at the middle of the caption.
    pointer({QStringLiteral("mousemove"), QString::number(caption.x()),
             QString::number(caption.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
             QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
    QCOMPARE(waitForReport(QStringLiteral("state")).value(1), QStringLiteral("maximized"));

    // Maximised, the caption runs along the top of the screen.
    pointer({QStringLiteral("mousemove"), QString::number(kScreen.width() / 2),
             QStringLiteral("15"), QStringLiteral("click"), QStringLiteral("--repeat"),
             QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
    QCOMPARE(waitForReport(QStringLiteral("state")).value(1), QStringLiteral("normal"));
    // Waiting and draining the pipe throws away any late move reports from restoring, so the next
    // test does not take them for drag moves.
    QTest::qWait(300);
    while (m_windowProcess.canReadLine())
        m_windowProcess.readLine();
}

// Past the drag distance the window manager moves the window with the pointer.
void tst_CaptionWm::dragMovesTheWindow()
{
    const QPoint caption = captionPoint();
    // Button down on the caption, then steps of (20, 0), (40, 40) and (40, 40) with pauses
    // between, for 100 across and 80 down in all.
    pointer({QStringLiteral("mousemove"),
             QString::number(caption.x()),
             QString::number(caption.y()),
             QStringLiteral("mousedown"),
             QStringLiteral("1"),
             QStringLiteral("sleep"),
             QStringLiteral("0.1"),
             QStringLiteral("mousemove_relative"),
             QStringLiteral("20"),
             QStringLiteral("0"),
             QStringLiteral("sleep"),
             QStringLiteral("0.2"),
             QStringLiteral("mousemove_relative"),
             QStringLiteral("40"),
             QStringLiteral("40"),
             QStringLiteral("sleep"),
             QStringLiteral("0.1"),
             QStringLiteral("mousemove_relative"),
             QStringLiteral("40"),
             QStringLiteral("40"),
             QStringLiteral("sleep"),
             QStringLiteral("0.2"),
             QStringLiteral("mouseup"),
             QStringLiteral("1")});
    QPoint last;
    // Keeps the last moved report, stopping once none comes for 500 ms (3 s for the first). If no
    // report arrives, last stays (0, 0).
    for (QStringList moved = waitForReport(QStringLiteral("moved"), 3000); moved.size() == 3;
         moved = waitForReport(QStringLiteral("moved"), 500))
        last = QPoint(moved[1].toInt(), moved[2].toInt());
    // The window need not follow the full 100 x 80. From (440, 362), a last report of (540, 442)
    // gives travel (100, 80), which passes the 40-pixel minimum each way.
    const QPoint travel = last - m_window.topLeft();
    QVERIFY2(travel.x() >= 40 && travel.y() >= 40,
             qPrintable(QStringLiteral("moved by %1, %2").arg(travel.x()).arg(travel.y())));
}

// The test process needs no GUI of its own: its windows live in the child processes.
QTEST_GUILESS_MAIN(tst_CaptionWm)
#include "tst_captionwm.moc"
