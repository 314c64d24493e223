#pragma once

#include <QByteArray>
#include <QString>

// The six-digit codes the application checks itself: the window lock's master code and the
// amplifier switch code. They are kept only as salted, iterated digests (PBKDF2-HMAC-SHA256)
// in the settings store, the built-in defaults too, and compared by digest. A stored value
// reads "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>".
namespace AccessCode {

enum class Kind
{
    LockMaster,
    AmpSwitch
};

constexpr int DefaultIterations = 20000;
constexpr int SaltSize = 16;
constexpr int DigestSize = 32;

// PBKDF2-HMAC-SHA256 of password with salt, length bytes.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length);
// True for exactly six decimal digits.
bool IsSixDigits(const QString& code);
// The stored form of code, or an empty text when code is not six digits.
QString MakeDigest(const QString& code, const QByteArray& salt, int iterations = DefaultIterations);
// True when code is six digits and matches the stored form; a malformed form matches nothing.
bool Matches(const QString& code, const QString& stored);

// Settings key under organisation "QMZ", application "DSP-X7Tune1".
QString SettingKey(Kind kind);
// The stored form of the built-in default of kind.
QString DefaultDigest(Kind kind);
// The stored form in effect: the setting when it is well formed, else the default.
QString EffectiveDigest(Kind kind);
// Checks an entered code against the one in effect.
bool Verify(Kind kind, const QString& code);
// Stores a new code (fresh random salt) in the settings of the given scope; false when the
// code is not six digits or the settings cannot be written.
bool Store(Kind kind, const QString& code, bool systemScope = false);

} // namespace AccessCode
