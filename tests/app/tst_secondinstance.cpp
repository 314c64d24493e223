/*
 * Runs a second instance against a lock already held: main takes the lock with its own guard in a
 * fresh runtime folder, then builds SingletonApplication, which must find it taken and show a
 * notice. A start-up function installs a timer that copies the open modal box into g_notice and
 * answers it, so the refusal never blocks. The tests then read g_notice and the two objects main
 * passed in by reference.
 */
#include "SingleInstanceGuard.h"
#include "SingletonApplication.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

// Another instance holds the lock before the application object is built; the notice it
// shows is recorded and answered as soon as it is open.
namespace {
// Snapshot of the box when it was answered; shown stays false if no box ever opened.
struct Notice
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
};
Notice g_notice;

void answerNotices()
{
    // Parented to the application object so it lives as long as that object, and polls every 10
    // ms.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        // The box runs its own event loop, which is what lets this timer fire while the box is
        // open.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        g_notice = {true,        box->windowTitle(),     box->text(),
                    box->icon(), box->standardButtons(), box->parentWidget()};
        // Clicking Ok answers as a user would; a box without Ok is rejected instead.
        box->button(QMessageBox::Ok) != nullptr ? box->button(QMessageBox::Ok)->click()
                                                : box->reject();
    });
    timer->start(10);
}
// Runs while the application object is being constructed, so the timer exists before the
// application's own code can open the notice.
Q_COREAPP_STARTUP_FUNCTION(answerNotices)
} // namespace

class SecondInstanceTest : public QObject
{
    Q_OBJECT
public:
    SecondInstanceTest(const SingletonApplication& app, SingleInstanceGuard& other)
        : m_app(app), m_other(other)
    {
    }

private slots:
    void refusesWithErrorNotice();
    void firstInstanceKeepsItsLock();

private:
    const SingletonApplication& m_app;
    SingleInstanceGuard& m_other;
};

void SecondInstanceTest::refusesWithErrorNotice()
{
    // The expected title and text are the exact strings the application shows; only Ok is offered
    // and the box has no parent window.
    QVERIFY(m_app.alreadyRunning());
    QVERIFY(g_notice.shown);
    QCOMPARE(g_notice.title, QStringLiteral("错误"));
    QCOMPARE(g_notice.text, QStringLiteral("该应用程序已在运行。"));
    QCOMPARE(g_notice.icon, QMessageBox::Critical);
    QCOMPARE(g_notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(g_notice.parent, nullptr);
}

void SecondInstanceTest::firstInstanceKeepsItsLock()
{
    QVERIFY(m_other.isHeld());
    // Given no folder, a third guard of the same name is still refused while main's guard holds
    // the lock.
    SingleInstanceGuard third(QStringLiteral("DSP_X5TuneAppMutex"));
    QVERIFY(!third.tryAcquire());
}

int main(int argc, char** argv)
{
    // The runtime folder sits under the working folder and is made owner-only before
    // XDG_RUNTIME_DIR points at it.
    const QByteArray runtime = QDir::currentPath().toLocal8Bit() + "/runtime";
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    SingleInstanceGuard other(QStringLiteral("DSP_X5TuneAppMutex"),
                              QString::fromLocal8Bit(runtime));
    // Exit code 2 means the lock could not be taken first, in which case the tests would prove
    // nothing.
    if (!other.tryAcquire() || !other.isHeld())
        return 2;
    // Built only after the lock is held, so its start-up check meets a running instance.
    SingletonApplication app(argc, argv);
    SecondInstanceTest test(app, other);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secondinstance.moc"
