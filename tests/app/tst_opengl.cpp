#include "SingletonApplication.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Nothing in the window draws with OpenGL: on X11 no GL driver is loaded, unless the user
// chose a GL integration.
class OpenGlTest : public QObject
{
    Q_OBJECT
private slots:
    void userChoiceStays_data();
    void userChoiceStays();
    void windowLoadsNoGlDriver();
};

void OpenGlTest::userChoiceStays_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no choice") << false << QByteArray() << QByteArray("none");
    QTest::newRow("glx") << true << QByteArray("xcb_glx") << QByteArray("xcb_glx");
    QTest::newRow("empty: the toolkit's default") << true << QByteArray() << QByteArray();
}

void OpenGlTest::userChoiceStays()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, expected);
    if (set)
        qputenv("QT_XCB_GL_INTEGRATION", chosen);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
    SingletonApplication::skipOpenGl();
    QVERIFY(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
    QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), expected);
}

// The emulated application on a virtual X display, connected and drawn.
void OpenGlTest::windowLoadsNoGlDriver()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    QProcess display;
    display.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(display.waitForStarted());
    QVERIFY(display.waitForReadyRead(10000));
    const QString number = QString::fromLatin1(display.readLine().trimmed());

    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + number);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setWorkingDirectory(dir.path());
    application.setProcessChannelMode(QProcess::MergedChannels);
    application.start(QStringLiteral(DSP_APP_BINARY), QStringList());
    QVERIFY(application.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += application.readAll()).contains("slot_UsbConnect"), 30000);
    QTest::qWait(500);

    QFile maps(QStringLiteral("/proc/%1/maps").arg(application.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(!mapped.contains("_dri.so"), "a GL driver is loaded");
    application.kill();
    application.waitForFinished();
    display.terminate();
    display.waitForFinished();
}

QTEST_GUILESS_MAIN(OpenGlTest)
#include "tst_opengl.moc"
