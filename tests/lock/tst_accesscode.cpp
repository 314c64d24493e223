/*
 * Checks access-code hashing and entry throttling. AccessCode is tested against a
 * PBKDF2-HMAC-SHA256 vector, for matching digests, for the defaults used when no setting exists,
 * for storing a new code, and for ignoring malformed stored values. All settings live in an INI
 * file under a temporary directory, and cleanup clears it after each test so a stored code never
 * reaches the next one. EntryThrottle runs on an injected clock through scripted failures,
 * successes and elapsed seconds, and its two shared instances are checked to count failures apart.
 */
#include "AccessCode.h"
#include "EntryThrottle.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using AccessCode::Kind;

class tst_AccessCode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void pbkdf2KnownVector();
    void matches_data();
    void matches();
    void defaultsWithoutSetting_data();
    void defaultsWithoutSetting();
    void storedCodeReplacesDefault();
    void malformedSettingKeepsDefault();

    void throttle_data();
    void throttle();
    void throttleKindsApart();

private:
    QTemporaryDir m_settingsDir;
};

void tst_AccessCode::initTestCase()
{
    // This must run before any QSettings object is built. After it, Store and Verify read and
    // write only the temporary directory, in INI format.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    // System scope points to an empty sys subfolder, so fallback lookups find no values there.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_settingsDir.path() + "/sys");
}

void tst_AccessCode::cleanup()
{
    // These are the same names that storedCodeReplacesDefault opens to read the file back, so
    // clearing them removes any code a test stored.
    QSettings(QStringLiteral("QMZ"), QStringLiteral("DSP-X7Tune1")).clear();
}

void tst_AccessCode::pbkdf2KnownVector()
{
    // The published PBKDF2-HMAC-SHA256 vector for "passwd" / "salt", one iteration.
    QCOMPARE(AccessCode::Pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
             QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
}

void tst_AccessCode::matches_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("match");
    QTest::newRow("same") << "123456"
                          << "123456" << true;
    QTest::newRow("one digit off") << "123456"
                                   << "123457" << false;
    QTest::newRow("leading zeros") << "000000"
                                   << "000000" << true;
    // A shorter or longer entry fails even when it is a prefix or extension of the code, and an
    // all-zero code still matches itself.
    QTest::newRow("five digits") << "123456"
                                 << "12345" << false;
    QTest::newRow("seven digits") << "123456"
                                  << "1234567" << false;
    QTest::newRow("letters") << "123456"
                             << "12345a" << false;
    QTest::newRow("empty") << "123456"
                           << "" << false;
}

void tst_AccessCode::matches()
{
    QFETCH(QString, code);
    QFETCH(QString, entered);
    QFETCH(bool, match);
    // A low iteration count keeps the test fast. Matches gets no salt, so the stored string must
    // carry everything needed to check an entry.
    const QString stored = AccessCode::MakeDigest(code, "salt-1", 50);
    QVERIFY(!stored.contains(code));
    QCOMPARE(AccessCode::Matches(entered, stored), match);
    // Another salt gives another digest of the same code.
    QVERIFY(AccessCode::MakeDigest(code, "salt-2", 50) != stored);
}

void tst_AccessCode::defaultsWithoutSetting_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("other");
    QTest::newRow("lock master") << int(Kind::LockMaster) << "570846"
                                 << "415027";
    QTest::newRow("amplifier") << int(Kind::AmpSwitch) << "415027"
                               << "570846";
}

void tst_AccessCode::defaultsWithoutSetting()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QString, other);
    // With settings cleared, each kind accepts its own built-in code and rejects the other kind's,
    // so the two defaults differ.
    QVERIFY(AccessCode::Verify(Kind(kind), code));
    QVERIFY(!AccessCode::Verify(Kind(kind), other));
    // Only the digest of a default is in the program, never the code.
    QVERIFY(!AccessCode::DefaultDigest(Kind(kind)).contains(code));
}

void tst_AccessCode::storedCodeReplacesDefault()
{
    QVERIFY(AccessCode::Store(Kind::LockMaster, QStringLiteral("246810")));
    QVERIFY(AccessCode::Verify(Kind::LockMaster, QStringLiteral("246810")));
    QVERIFY(!AccessCode::Verify(Kind::LockMaster, QStringLiteral("570846")));
    // Storing for one kind leaves the other kind on its default.
    QVERIFY(AccessCode::Verify(Kind::AmpSwitch, QStringLiteral("415027")));
    // Store refuses a five-digit code and returns false.
    QVERIFY(!AccessCode::Store(Kind::AmpSwitch, QStringLiteral("12345")));

    const QSettings settings(QStringLiteral("QMZ"), QStringLiteral("DSP-X7Tune1"));
    // The file is read as raw text, so the check sees exactly what was written under the kind's
    // key: a scheme-prefixed digest and never the digits.
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("LockMasterCode=pbkdf2-sha256$"));
    QVERIFY(!text.contains("246810"));
}

void tst_AccessCode::malformedSettingKeepsDefault()
{
    QSettings settings(QStringLiteral("QMZ"), QStringLiteral("DSP-X7Tune1"));
    // Each value is missing something a stored digest needs: the scheme prefix, a numeric
    // iteration count, a non-empty field, or any text at all. Verify must then fall back to the
    // default.
    for (const char* value : {"123456", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$10$$aa", ""}) {
        settings.setValue(AccessCode::SettingKey(Kind::AmpSwitch), QString::fromLatin1(value));
        // The value is flushed to the file before AccessCode reads the settings.
        settings.sync();
        QVERIFY2(AccessCode::Verify(Kind::AmpSwitch, QStringLiteral("415027")), value);
        // A plain code stored in the clear must not be accepted.
        QVERIFY2(!AccessCode::Verify(Kind::AmpSwitch, QStringLiteral("123456")), value);
    }
}

void tst_AccessCode::throttle_data()
{
    // Steps: 'F' a wrong entry, 'S' a right one, '+n' n seconds pass; then the expected wait.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<qint64>("waitMs");
    QTest::newRow("four wrong") << QStringList{"F", "F", "F", "F"} << qint64(0);
    QTest::newRow("five wrong") << QStringList{"F", "F", "F", "F", "F"} << qint64(30000);
    QTest::newRow("wait runs down") << QStringList{"F", "F", "F", "F", "F", "+10"} << qint64(20000);
    QTest::newRow("sixth doubles")
        << QStringList{"F", "F", "F", "F", "F", "+30", "F"} << qint64(60000);
    // The wait doubles from 30 s with each failure past the fifth: 60, 120, 240, 480, then 960 s,
    // which is capped to 900 s by the tenth, so twelve failures still give 900000 ms.
    QTest::newRow("capped at 15 minutes")
        << QStringList{"F", "F", "F", "F", "F", "F", "F", "F", "F", "F", "F", "F"}
        << qint64(900000);
    // A right entry clears the count, so the next four failures are free again, even right after a
    // wait has run out.
    QTest::newRow("right entry resets")
        << QStringList{"F", "F", "F", "F", "S", "F", "F", "F", "F"} << qint64(0);
    QTest::newRow("reset after the wait")
        << QStringList{"F", "F", "F", "F", "F", "+30", "S", "F"} << qint64(0);
}

void tst_AccessCode::throttle()
{
    QFETCH(QStringList, steps);
    QFETCH(qint64, waitMs);
    // The clock starts away from zero, and the lambda reads now by reference, so advancing now
    // moves the throttle's time.
    qint64 now = 1000;
    EntryThrottle throttle([&now] { return now; });
    for (const QString& step : steps) {
        if (step == "F")
            throttle.recordFailure();
        else if (step == "S")
            throttle.recordSuccess();
        else
            now += step.mid(1).toLongLong() * 1000;
    }
    QCOMPARE(throttle.remainingMs(), waitMs);
    // Entry is allowed exactly when no wait remains.
    QCOMPARE(throttle.allowsEntry(), waitMs == 0);
}

void tst_AccessCode::throttleKindsApart()
{
    qint64 now = 1;
    // lockEntries and ampEntries are shared instances, so each gets the test clock explicitly.
    EntryThrottle::lockEntries().setClock([&now] { return now; });
    EntryThrottle::ampEntries().setClock([&now] { return now; });
    // FreeFailures failures are enough to start a wait on the lock instance, yet the amp instance
    // still allows entry.
    for (int i = 0; i < EntryThrottle::FreeFailures; ++i)
        EntryThrottle::lockEntries().recordFailure();
    QVERIFY(!EntryThrottle::lockEntries().allowsEntry());
    QVERIFY(EntryThrottle::ampEntries().allowsEntry());
    now += EntryThrottle::FirstWaitMs;
    QVERIFY(EntryThrottle::lockEntries().allowsEntry());
    // The shared instance keeps its count after the test, so it is reset here.
    EntryThrottle::lockEntries().reset();
}

QTEST_GUILESS_MAIN(tst_AccessCode)
#include "tst_accesscode.moc"
