/*
 * Exercises SingleInstanceGuard's named lock and DeviceNotifier's handling of HID node events. The
 * lock tests run guards side by side in a temporary folder; one of them relaunches this same
 * executable in a child mode, chosen in main, that holds the lock until it is killed. The notifier
 * tests call handleNodeEvent directly with made-up node paths and watch deviceArrived and
 * deviceRemoved through signal spies, so no hardware is needed. interfaceNameFromHidId is checked
 * as a plain function from a colon-separated HID id and a serial to an interface name.
 */
#include "DeviceNotifier.h"
#include "SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {
const char* const HoldArgument = "--hold-lock";
const QString LockName = QStringLiteral("DSP_X5TuneAppMutex");

// Child mode: take the lock, start a long-running grandchild, report both, then wait.
int holdLock(const QString& directory)
{
    SingleInstanceGuard guard(LockName, directory);
    // Returns 2 without printing when the lock is refused, so the parent sees no "held" line and
    // its wait times out.
    if (!guard.tryAcquire() || !guard.isHeld())
        return 2;
    qint64 grandchild = 0;
    // Started detached so the grandchild keeps running after this process is killed; its pid is
    // reported so the parent can kill it later.
    QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("30")}, QString(),
                            &grandchild);
    std::printf("held %lld\n", static_cast<long long>(grandchild));
    // Flushed at once because stdout is a pipe to the parent and would otherwise stay buffered
    // while this process sleeps.
    std::fflush(stdout);
    // Keeps the guard alive for 30 seconds; the parent kills this process right after its own
    // probe.
    QThread::sleep(30);
    return 0;
}
} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT
private slots:
    void secondGuardIsRefused();
    void lockIsReleasedWhenTheHolderDies();
    void interfaceNameFromHidId_data();
    void interfaceNameFromHidId();
    void nodeEventsGiveOneNoticePerDevice();
    void unknownOrMalformedNodesGiveNoNotice();
    void registrationIsRepeatable();
};

void PlatformTest::secondGuardIsRefused()
{
    QTemporaryDir dir;
    // Held in a unique_ptr so the first guard can be destroyed mid-test to release the lock.
    auto first = std::make_unique<SingleInstanceGuard>(LockName, dir.path());
    QVERIFY(first->tryAcquire());
    QVERIFY(first->isHeld());

    SingleInstanceGuard second(LockName, dir.path());
    QVERIFY(!second.tryAcquire());
    QVERIFY(!second.isHeld());

    // Locks are per name: a different name in the same folder is granted.
    SingleInstanceGuard otherName(QStringLiteral("OtherApp"), dir.path());
    QVERIFY(otherName.tryAcquire());

    first.reset();
    // Destroying the first guard frees the lock, and the guard that was refused can try again and
    // succeed.
    QVERIFY(second.tryAcquire());
    QVERIFY(second.isHeld());
}

// Killed without clean-up, and with a child of its own still running, the holder
// must not keep the lock.
void PlatformTest::lockIsReleasedWhenTheHolderDies()
{
    QTemporaryDir dir;
    QProcess holder;
    // The test binary relaunches itself; main sees the hold argument and runs holdLock instead of
    // the tests.
    holder.start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(HoldArgument), dir.path()});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine(), 10000);
    // The line reads "held <pid>"; a missing field gives an empty array, so toLongLong yields 0
    // and the scope guard below kills nothing.
    const QList<QByteArray> report = holder.readLine().trimmed().split(' ');
    QCOMPARE(report.value(0), QByteArray("held"));
    const qint64 grandchild = report.value(1).toLongLong();
    // Kills the grandchild when the test returns, whether it passes or fails.
    const auto stopGrandchild = qScopeGuard([grandchild] {
        if (grandchild > 0)
            ::kill(pid_t(grandchild), SIGKILL);
    });

    SingleInstanceGuard guard(LockName, dir.path());
    QVERIFY(!guard.tryAcquire());

    // QProcess::kill sends SIGKILL on Unix, so the holder gets no chance to release the lock
    // itself.
    holder.kill();
    QVERIFY(holder.waitForFinished());
    // Retried for up to five seconds rather than checked once after the holder exits.
    QTRY_VERIFY_WITH_TIMEOUT(guard.tryAcquire(), 5000);
}

void PlatformTest::interfaceNameFromHidId_data()
{
    QTest::addColumn<QString>("hidId");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("name");
    const auto row = [](const char* tag, const char* hidId, const char* serial, QString name) {
        QTest::newRow(tag) << QString::fromLatin1(hidId) << QString::fromLatin1(serial) << name;
    };
    const QString guid = QStringLiteral("{4d1e55b2-f16f-11cf-88cb-001111000030}");
    // Accepted ids have three hex fields; the second and third become vendor and product as four
    // upper-case hex digits, so 0000abcd:000000ef gives VID_ABCD&PID_00EF, and an empty serial
    // leaves "##".
    row("processor", "0003:00000483:00005750", "3276385E3331",
        "\\\\?\\HID#VID_0483&PID_5750#3276385E3331#" + guid);
    row("lower-case hex, no serial", "0003:0000abcd:000000ef", "",
        "\\\\?\\HID#VID_ABCD&PID_00EF##" + guid);
    // A '#' in the serial becomes '&', so the name keeps exactly four '#'-separated parts.
    row("serial with separator", "0003:00000483:00005750", "A#B",
        "\\\\?\\HID#VID_0483&PID_5750#A&B#" + guid);
    // Two fields, a non-hex digit, a field above 0xFFFF (00010483) or no text at all each give an
    // empty name.
    row("two fields", "0003:00000483", "", QString());
    row("not hex", "0003:0000048G:00005750", "", QString());
    row("too wide", "0003:00010483:00005750", "", QString());
    row("empty", "", "", QString());
}

void PlatformTest::interfaceNameFromHidId()
{
    QFETCH(QString, hidId);
    QFETCH(QString, serial);
    QFETCH(QString, name);
    const QString result = DeviceNotifier::interfaceNameFromHidId(hidId, serial);
    QCOMPARE(result, name);
    // An accepted name splits into the prefix, the VID/PID part, the serial and the final part; an
    // empty serial still counts as one empty part.
    if (!name.isEmpty())
        QCOMPARE(result.split(QLatin1Char('#')).size(), 4);
}

void PlatformTest::nodeEventsGiveOneNoticePerDevice()
{
    DeviceNotifier notifier;
    QSignalSpy arrived(&notifier, &DeviceNotifier::deviceArrived);
    QSignalSpy removed(&notifier, &DeviceNotifier::deviceRemoved);
    // Both nodes carry the same HID id and serial, so they belong to one device.
    const auto add = [&notifier](const char* node) {
        notifier.handleNodeEvent(QStringLiteral("add"), QLatin1String(node),
                                 QStringLiteral("0003:00000483:00005750"), QStringLiteral("S1"));
    };
    const auto remove = [&notifier](const char* node) {
        notifier.handleNodeEvent(QStringLiteral("remove"), QLatin1String(node), QString(),
                                 QString());
    };
    // Built from the same vendor, product and serial as the node events, so it is the name both
    // signals should carry.
    const QString name = DeviceNotifier::interfaceName(0x0483, 0x5750, QStringLiteral("S1"));

    add("/sys/a/hidraw0");
    add("/sys/a/hidraw1");
    // A repeated add for a node already known is ignored.
    add("/sys/a/hidraw1");
    // Two nodes of one device give one arrival.
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toString(), name);
    QCOMPARE(name.split(QLatin1Char('#')).at(1), QStringLiteral("VID_0483&PID_5750"));

    remove("/sys/a/hidraw0");
    // The device still has hidraw1, so removing hidraw0 gives no notice; only the removal of its
    // last node does.
    QCOMPARE(removed.count(), 0);
    remove("/sys/a/hidraw1");
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), name);

    // Once all its nodes are gone, a new node counts as a fresh arrival.
    add("/sys/a/hidraw0");
    QCOMPARE(arrived.count(), 2);
}

void PlatformTest::unknownOrMalformedNodesGiveNoNotice()
{
    DeviceNotifier notifier;
    QSignalSpy arrived(&notifier, &DeviceNotifier::deviceArrived);
    QSignalSpy removed(&notifier, &DeviceNotifier::deviceRemoved);
    // Removing a node never added, adding one whose id does not parse (and removing it), and an
    // action other than add or remove all pass without a signal.
    notifier.handleNodeEvent(QStringLiteral("remove"), QStringLiteral("/sys/never-seen"), QString(),
                             QString());
    notifier.handleNodeEvent(QStringLiteral("add"), QStringLiteral("/sys/bad"),
                             QStringLiteral("garbage"), QString());
    notifier.handleNodeEvent(QStringLiteral("remove"), QStringLiteral("/sys/bad"), QString(),
                             QString());
    notifier.handleNodeEvent(QStringLiteral("change"), QStringLiteral("/sys/x"),
                             QStringLiteral("0003:00000483:00005750"), QString());
    QCOMPARE(arrived.count(), 0);
    QCOMPARE(removed.count(), 0);
}

// Whether the system offers notices depends on the machine; either way the notifier
// registers once and shuts down cleanly.
void PlatformTest::registrationIsRepeatable()
{
    DeviceNotifier notifier;
    // Nothing registers on construction.
    QVERIFY(!notifier.isRegistered());
    const bool registered = notifier.registerForNotifications();
    QCOMPARE(notifier.isRegistered(), registered);
    // A second call gives the same answer as the first, whether or not the system offered notices.
    QCOMPARE(notifier.registerForNotifications(), registered);
    // Runs the event loop briefly before the notifier is destroyed at the end of scope.
    QTest::qWait(20);
}

int main(int argc, char** argv)
{
    // Child mode for lockIsReleasedWhenTheHolderDies: exactly the hold argument and a folder, with
    // no application object and no test run.
    if (argc == 3 && qstrcmp(argv[1], HoldArgument) == 0)
        return holdLock(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    PlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platform.moc"
