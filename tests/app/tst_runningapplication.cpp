#include "SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The emulated application binary, run as the first instance.
class RunningApplicationTest : public QObject
{
    Q_OBJECT
private slots:
    void holdsTheLockWhileRunning();
};

void RunningApplicationTest::holdsTheLockWhileRunning()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("runtime")));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true"));
    QProcess application;
    application.setProcessEnvironment(environment);
    application.setWorkingDirectory(dir.path());
    application.setProcessChannelMode(QProcess::MergedChannels);
    application.start(QStringLiteral(DSP_APP_BINARY), QStringList());
    QVERIFY(application.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += application.readAll()).contains("m_widget()"), 30000);

    SingleInstanceGuard probe(QStringLiteral("DSP_X5TuneAppMutex"), runtime);
    QVERIFY(!probe.tryAcquire());
    QCOMPARE(application.state(), QProcess::Running);

    application.kill();
    QVERIFY(application.waitForFinished());
    QVERIFY(probe.tryAcquire());
}

QTEST_GUILESS_MAIN(RunningApplicationTest)
#include "tst_runningapplication.moc"
