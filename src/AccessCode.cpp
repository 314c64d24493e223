/*
 * Keeps two six-digit access codes, one per Kind, as salted PBKDF2-SHA256 digests in QSettings and
 * checks entered codes against them. A digest is kept as one text value, scheme, iteration count,
 * salt in hex and digest in hex, joined by '$'. MakeDigest writes that form, parse reads it back,
 * and Matches reruns the derivation with the stored salt and iteration count. Verify reads the
 * stored value through EffectiveDigest, which falls back to a built-in digest when the setting is
 * missing or fails parse. Store draws a fresh random salt on every write.
 */
#include "AccessCode.h"

#include <QDebug>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace AccessCode {

namespace {
const char* const kOrganisation = "QMZ";
const char* const kApplication = "DSP-X7Tune1";
const char* const kScheme = "pbkdf2-sha256";
// Upper bound on the iteration count in both MakeDigest and parse, so a stored value cannot ask
// for a longer derivation than this.
constexpr int kMaxIterations = 10000000;

// Digests of the built-in defaults, made with MakeDigest.
const char* const kDefaultLockMaster =
    "pbkdf2-sha256$20000$4c6f636b4d6173746572436f64652e31$"
    "a0ebf38df63229234e0db9f2017f585c990774b8d3b21007930e6262bb65d8e5";
const char* const kDefaultAmpSwitch =
    "pbkdf2-sha256$20000$416d70537769746368436f64652e3031$"
    "3c0b57a0e231dacaf240c393391c2c96ee21f9de5c09db86caba0ffe8fec73af";

QSettings::Scope scopeOf(bool systemScope)
{
    return systemScope ? QSettings::SystemScope : QSettings::UserScope;
}

// Equal length and bytes, compared in time that does not depend on where they differ.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are OR-ed into one byte, so the loop runs over every byte and the result is zero
    // only if all pairs agree.
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= uchar(a.at(i)) ^ uchar(b.at(i));
    return difference == 0;
}

// The three fields of a stored value once parse has decoded them; salt and digest hold raw bytes,
// not hex.
struct StoredForm
{
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

bool parse(const QString& stored, StoredForm* form)
{
    // Exactly four parts are required; hex never contains '$', so a well-formed value always
    // splits cleanly.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String(kScheme))
        return false;
    bool ok = false;
    form->iterations = parts.at(1).toInt(&ok);
    // fromHex skips characters that are not hex digits, so the checks below rest on the decoded
    // sizes: an empty salt or a digest that is not DigestSize bytes makes the value malformed.
    form->salt = QByteArray::fromHex(parts.at(2).toLatin1());
    form->digest = QByteArray::fromHex(parts.at(3).toLatin1());
    return ok && form->iterations >= 1 && form->iterations <= kMaxIterations &&
           !form->salt.isEmpty() && form->digest.size() == DigestSize;
}
} // namespace

// PBKDF2 with HMAC-SHA256 and the password as HMAC key. Each 32-byte block is the XOR of a chain
// of iterations HMACs, the first over salt plus the block number as four big-endian bytes. Blocks
// are appended until length is reached and the surplus is cut off: length 40 makes two blocks, 64
// bytes, and drops 24. An iterations value below 1 still yields one HMAC per block.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length)
{
    QByteArray key;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; key.size() < length; ++block) {
        QByteArray index(4, '\0');
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        // reset clears the message data but keeps the key, so one object serves every HMAC in the
        // chain.
        mac.reset();
        mac.addData(salt);
        mac.addData(index);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t.at(j) ^ u.at(j));
        }
        key.append(t);
    }
    return key.left(length);
}

bool IsSixDigits(const QString& code)
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(code).hasMatch();
}

QString MakeDigest(const QString& code, const QByteArray& salt, int iterations)
{
    // Returns an empty string for a code that isn't six ASCII digits, an empty salt or an
    // iteration count outside 1..kMaxIterations; Store treats that empty string as failure.
    if (!IsSixDigits(code) || salt.isEmpty() || iterations < 1 || iterations > kMaxIterations)
        return QString();
    const QByteArray digest = Pbkdf2Sha256(code.toLatin1(), salt, iterations, DigestSize);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex()));
}

bool Matches(const QString& code, const QString& stored)
{
    StoredForm form;
    // A code in the wrong form, or a stored value that parse rejects, never matches, and no
    // derivation runs for it.
    if (!IsSixDigits(code) || !parse(stored, &form))
        return false;
    return sameBytes(Pbkdf2Sha256(code.toLatin1(), form.salt, form.iterations, DigestSize),
                     form.digest);
}

QString SettingKey(Kind kind)
{
    return kind == Kind::LockMaster ? QStringLiteral("LockMasterCode")
                                    : QStringLiteral("AmpSwitchCode");
}

QString DefaultDigest(Kind kind)
{
    return QString::fromLatin1(kind == Kind::LockMaster ? kDefaultLockMaster : kDefaultAmpSwitch);
}

QString EffectiveDigest(Kind kind)
{
    // This constructor reads the user scope with fallback to the system scope, so a value Store
    // wrote with systemScope true applies when there is no user-scope value.
    const QSettings settings{QLatin1String(kOrganisation), QLatin1String(kApplication)};
    const QString stored = settings.value(SettingKey(kind)).toString();
    StoredForm form;
    if (!stored.isEmpty() && parse(stored, &form))
        return stored;
    // A malformed setting is logged and ignored rather than failing every check; the built-in
    // default digest then applies.
    if (!stored.isEmpty())
        qWarning() << "malformed setting" << SettingKey(kind) << "- the default code applies";
    return DefaultDigest(kind);
}

bool Verify(Kind kind, const QString& code)
{
    return Matches(code, EffectiveDigest(kind));
}

bool Store(Kind kind, const QString& code, bool systemScope)
{
    // SaltSize bytes from the system random source; a new salt on each Store gives the same code a
    // different stored value each time.
    QByteArray salt(SaltSize, '\0');
    for (char& byte : salt)
        byte = char(QRandomGenerator::system()->bounded(256));
    // MakeDigest's default iteration count applies here.
    const QString digest = MakeDigest(code, salt);
    if (digest.isEmpty())
        return false;
    QSettings settings(scopeOf(systemScope), QLatin1String(kOrganisation),
                       QLatin1String(kApplication));
    settings.setValue(SettingKey(kind), digest);
    // sync writes at once so that status reports a failed write, and false is returned for it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace AccessCode
