/*
 * Builds test inputs from one well-formed all file. replaced walks a parsed JSON tree along a list
 * of steps and swaps or drops the value at its end. edited applies that to the sound all file and
 * writes the text out again, so each edited file differs from the sound one only at the path
 * given. The two corpus functions list broken texts, and complete files with a single value out of
 * range. outOfRangeCorpus also carries the dotted path a fault names and the bound the value
 * should be brought to.
 */
#ifndef PRESETCORPUS_H
#define PRESETCORPUS_H

#include "PresetFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>

// Broken preset files, each refused by the all-file import, and complete ones with values out
// of range, made from one sound all file.
namespace presettest {

// node with the value at path ("key" or a number for an array element) replaced; an
// Undefined value removes the key or the element.
inline QJsonValue replaced(const QJsonValue& node, QStringList path, const QJsonValue& value)
{
    // An empty path means the recursion has reached its target, so the new value stands in whole.
    // An Undefined value returned here is never stored by a parent call, because the parent
    // removes the key instead.
    if (path.isEmpty())
        return value;
    const QString step = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // A step that is not a number gives 0 from toInt, so a key name on an array node addresses
        // its first element.
        const int i = step.toInt();
        // Removal happens only at the last step. An index at or past the end appends, so
        // "InPut/12" on 12 elements gives 13. A longer path past the end appends the value itself,
        // not a built-out node.
        if (path.isEmpty() && value.isUndefined())
            array.removeAt(i);
        else if (i >= array.size())
            array.append(value);
        else
            array[i] = replaced(array.at(i), path, value);
        return array;
    }
    // A non-object node or a missing key reads as an empty object, so a path through absent keys
    // builds objects along the way.
    QJsonObject object = node.toObject();
    if (path.isEmpty() && value.isUndefined())
        object.remove(step);
    else
        object[step] = replaced(object.value(step), path, value);
    return object;
}

// Rebuilt on each call from distinctRecords(1) with a fixed version text; every corpus entry
// starts from this text.
inline QByteArray soundAllFile()
{
    return PresetFile::allFile(distinctRecords(1), QStringLiteral("DSP-ZQV-12-V1.0."));
}

// Steps are separated by '/'. The sound text is parsed afresh on each call, so edits never build
// up between calls.
inline QByteArray edited(const QString& path, const QJsonValue& value)
{
    const QJsonObject root = QJsonDocument::fromJson(soundAllFile()).object();
    const QJsonValue changed = replaced(root, path.split(QLatin1Char('/')), value);
    return QJsonDocument(changed.toObject()).toJson(QJsonDocument::Indented);
}

// A 32-bit xorshift generator (shifts 13, 17, 5) with a constant seed, so the "binary" case is the
// same 512 bytes on every run. Only the low byte of each state is kept.
inline QByteArray binaryBytes()
{
    QByteArray bytes;
    quint32 x = 2463534242u;
    for (int i = 0; i < 512; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes.append(char(x));
    }
    return bytes;
}

// Name and content of every broken file.
inline QList<QPair<QString, QByteArray>> malformedCorpus()
{
    // The truncated cases cut the sound text at one byte, 700 bytes, a third of its length, and
    // just before its last closing brace, so each leaves unclosed JSON.
    const QByteArray sound = soundAllFile();
    // Undefined deletes the key or element; the null case below uses QJsonValue() instead.
    const QJsonValue absent(QJsonValue::Undefined);
    // Entry %1 of outPuts, channel %2 of its outPut array, then the key path %3 inside that
    // output.
    const QString out = QStringLiteral("outPuts/%1/outPut/%2/%3");
    return {
        {"empty", QByteArray()},
        {"binary", binaryBytes()},
        {"truncated-at-1", sound.left(1)},
        {"truncated-in-system", sound.left(700)},
        {"truncated-in-outputs", sound.left(sound.size() / 3)},
        {"truncated-before-last-brace", sound.left(sound.lastIndexOf('}'))},
        {"empty-object", "{}"},
        {"single-file-renamed", PresetFile::singleFile(distinctRecords(1), QString())},
        {"six-entries", edited(QStringLiteral("outPuts/6"), absent)},
        {"entry-of-11-outputs", edited(QStringLiteral("outPuts/3/outPut/11"), absent)},
        {"system-5", edited(QStringLiteral("system"), 5)},
        {"system-absent", edited(QStringLiteral("system"), absent)},
        {"gain-absent", edited(out.arg(5).arg(0).arg("gain"), absent)},
        {"mute-true", edited(out.arg(6).arg(11).arg("mute"), true)},
        {"level-text", edited(out.arg(0).arg(0).arg("EQ/3/level"), QStringLiteral("600"))},
        {"eq-of-30-bands", edited(out.arg(1).arg(7).arg("EQ/30"), absent)},
        {"group-name-null", edited(QStringLiteral("system/UserGropName/2/name/5"), QJsonValue())},
        {"group-name-of-15-bytes", edited(QStringLiteral("system/UserGropName/5/name/15"), absent)},
        {"five-group-names", edited(QStringLiteral("system/UserGropName/5"), absent)},
        {"thirteen-inputs", edited(QStringLiteral("inPuts/0/InPut/12"), QJsonObject())},
        {"inputs-absent", edited(QStringLiteral("inPuts"), absent)},
    };
}

// A complete file with one value out of range: where it is and the bound it is brought to.
struct OutOfRangeFile
{
    QString name;
    // Dotted, with array indices in brackets, e.g. outPuts[2].outPut[4].gain.
    QString path; // as the fault names it
    QByteArray text;
    // The value a BringToBounds import is expected to store in place of the one in the file.
    int bound;
};

// For "crossed-corners" the bound is the hFreq of live channel 4, because distinctRecords(1) seeds
// live channel ch with 1 + ch. A low-pass corner below it is shown at that value.
inline QList<OutOfRangeFile> outOfRangeCorpus()
{
    const QString out = QStringLiteral("outPuts/%1/outPut/%2/%3");
    const auto file = [](const char* name, const QString& at, const QJsonValue& value, int bound) {
        QString path = at;
        // Each "/digits" becomes "[digits]" first, then the remaining slashes become dots.
        // "outPuts/2/outPut/4/gain" thus becomes "outPuts[2]/outPut[4]/gain" and then
        // "outPuts[2].outPut[4].gain".
        path.replace(QRegularExpression(QStringLiteral("/(\\d+)")), QStringLiteral("[\\1]"))
            .replace(QLatin1Char('/'), QLatin1Char('.'));
        return OutOfRangeFile{QString::fromLatin1(name), path, edited(at, value), bound};
    };
    return {
        file("gain-700", out.arg(2).arg(4).arg("gain"), 700, 600),
        file("gain-70000", out.arg(0).arg(4).arg("gain"), 70000, 600),
        file("q-code-300", out.arg(1).arg(0).arg("EQ/5/bw"), 300, 295),
        file("all-pass-q-2", out.arg(6).arg(11).arg("AllPassQ"), 2, 4),
        file("slope-9", out.arg(4).arg(2).arg("hLevel"), 9, 8),
        file("reserved-256", out.arg(3).arg(3).arg("reserved/1"), 256, 255),
        file("main-volume-140", QStringLiteral("system/mainVol"), 140, 132),
        file("speaker-type-29", QStringLiteral("system/out7Spktype"), 29, 28),
        file("input-delay-481", QStringLiteral("inPuts/0/InPut/3/delay"), 481, 480),
        file("input-sensitivity-9", QStringLiteral("inPuts/0/InPut/0/valume"), 9, 5),
        file("input-sensitivity-1e300", QStringLiteral("inPuts/0/InPut/0/valume"), 1e300, 5),
        file("group-name-byte-minus-1", QStringLiteral("system/UserGropName/2/name/5"), -1, 0),
        // Values the fields' widths allow but the controls cannot show.
        file("main-source-9", QStringLiteral("system/inputSource"), 9, 6),
        file("noise-12", QStringLiteral("system/Noise"), 12, 9),
        file("attenuation-150", QStringLiteral("system/attenuation"), 150, 100),
        file("boot-source-9", QStringLiteral("system/Bootsource"), 9, 6),
        file("main-mute-2", QStringLiteral("system/MainvolMuteFlg"), 2, 1),
        file("loudness-3", QStringLiteral("system/Waitmode"), 3, 1),
        file("output-mute-2", out.arg(0).arg(3).arg("mute"), 2, 1),
        file("output-polarity-3", out.arg(5).arg(1).arg("polar"), 3, 1),
        file("input-polarity-2", QStringLiteral("inPuts/0/InPut/2/polar"), 2, 1),
        // A low-pass corner below its high-pass corner, which the panel shows at it.
        file("crossed-corners", out.arg(0).arg(4).arg("lFreq"), 30, distinctOutput(1 + 4).hFreq),
    };
}

} // namespace presettest

#endif // PRESETCORPUS_H
