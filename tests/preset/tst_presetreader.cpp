/*
 * Each slot builds records from fixture seeds, turns them into file text or JSON, edits that text
 * at one path, and imports it into a record set from another seed. It then checks the status, the
 * PresetFault filled in, and the Chinese words PresetWords derives from that fault against fixed
 * expectations. A refused or out-of-range import must leave the target records untouched. A
 * BringToBounds import must equal one of a file with the bound written in. Some slots create and
 * overwrite files in the working directory.
 */
#include "PresetCorpus.h"
#include "PresetJson.h"
#include "PresetWords.h"

#include <QFile>
#include <QTextCodec>
#include <QtTest>

using namespace presettest;

// The converters and the strict reader, without a window or a device.
class tst_PresetReader : public QObject
{
    Q_OBJECT

private slots:
    void fieldValues_data();
    void fieldValues();
    void keyCase();
    void roundTrip();
    void filesOfOtherWriters();
    void singleFileFromAllFile();
    void malformedFiles();
    void outOfRangeFiles();
    void emptyGroupSlots();
    void rangeQuestionWords_data();
    void rangeQuestionWords();
    void crossedCorners_data();
    void crossedCorners();
    void groupNamesAsRead_data();
    void groupNamesAsRead();
    void faultPlaces_data();
    void faultPlaces();
    void faultMessages();
    void readLimits();
    void writeReplacesOnlyWhole();
    void suffixes();
};

namespace {
// The field readAt writes into. The name byte shares the 8-bit expectations of the table.
enum Site
{
    OutputAllPassType, // 8-bit
    OutputPolarS,      // 16-bit
    GroupNameByte,
};

// An Undefined value removes the key, so the "absent" rows test a missing field.
QJsonObject withValue(QJsonObject object, const QString& key, const QJsonValue& value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// Reads value into its site of a sound record; false when refused, else the stored number
// and whether it had to be brought within range.
bool readAt(Site site, const QJsonValue& value, int* stored, bool* bounded)
{
    PresetFault fault;
    // Byte 4 of the fourth group name is set in a sound system object; Undefined shortens that
    // name array by one element.
    if (site == GroupNameByte) {
        System s = distinctSystem(1);
        QJsonObject object = systemToJson(&s);
        QJsonArray names = object.value("UserGropName").toArray();
        QJsonObject entry = names.at(3).toObject();
        QJsonArray bytes = entry.value("name").toArray();
        if (value.isUndefined())
            bytes.removeAt(4);
        else
            bytes[4] = value;
        entry["name"] = bytes;
        names[3] = entry;
        object["UserGropName"] = names;
        // Everything else comes from a sound record, so exactly one counted value can only be the
        // edited one.
        if (!readSystemJson(&s, object, "system", &fault))
            return false;
        *stored = s.UserGropName[3][4];
        *bounded = fault.outOfRangeCount() == 1;
        return true;
    }
    output o = distinctOutput(1);
    // The other sites go through a sound output's object with the key replaced or removed.
    const QString key = site == OutputAllPassType ? "AllPassType" : "polarS";
    if (!readOutputJson(&o, withValue(outputToJson(&o), key, value), "o", &fault))
        return false;
    *stored = site == OutputAllPassType ? o.AllPassType : o.polarS;
    *bounded = fault.outOfRangeCount() == 1;
    return true;
}
} // namespace

void tst_PresetReader::fieldValues_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("stored"); // -1: the record is refused
    QTest::addColumn<bool>("bounded");

    // A number outside the field is brought to its nearest bound and counted; anything but a
    // number refuses the record.
    const QJsonValue absent(QJsonValue::Undefined);
    // The rows expect fractions to be cut toward zero before the range check. 600.9 becomes 600,
    // which is within 16 bits but clamped to 255 in 8 bits. -0.5 becomes 0 and is not counted.
    const struct
    {
        const char* name;
        QJsonValue value;
        int as8, as16;
        bool bounded8, bounded16;
    } values[] = {
        {"absent", absent, -1, -1, false, false},
        {"null", QJsonValue(), -1, -1, false, false},
        {"600.9", 600.9, 255, 600, true, false},
        {"200.7", 200.7, 200, 200, false, false},
        {"-0.5", -0.5, 0, 0, false, false},
        {"-1", -1, 0, 0, true, true},
        {"70000", 70000, 255, 65535, true, true},
        {"1e300", 1e300, 255, 65535, true, true},
        {"-1e300", -1e300, 0, 0, true, true},
        {"text 600", QStringLiteral("600"), -1, -1, false, false},
        {"true", true, -1, -1, false, false},
        {"[]", QJsonArray(), -1, -1, false, false},
        {"{}", QJsonObject(), -1, -1, false, false},
    };
    // Each value yields three rows: 8-bit field, 16-bit field and name byte.
    for (const auto& v : values) {
        QTest::addRow("8-bit %s", v.name)
            << int(OutputAllPassType) << v.value << v.as8 << v.bounded8;
        QTest::addRow("16-bit %s", v.name) << int(OutputPolarS) << v.value << v.as16 << v.bounded16;
        QTest::addRow("name byte %s", v.name)
            << int(GroupNameByte) << v.value << v.as8 << v.bounded8;
    }
}

void tst_PresetReader::fieldValues()
{
    QFETCH(int, site);
    QFETCH(QJsonValue, value);
    QFETCH(int, stored);
    QFETCH(bool, bounded);
    int got = -1;
    bool wasBounded = false;
    const bool accepted = readAt(Site(site), value, &got, &wasBounded);
    // A row with stored -1 must be refused; any other row must be accepted with the stored number
    // and the bounded flag shown.
    QCOMPARE(accepted, stored >= 0);
    if (accepted) {
        QCOMPARE(got, stored);
        QCOMPARE(wasBounded, bounded);
    }
}

void tst_PresetReader::keyCase()
{
    output o = distinctOutput(3);
    QJsonObject object = outputToJson(&o);
    // Keys match regardless of case, so "Gain" and "eq" stand in for "gain" and "EQ".
    object.remove("gain");
    object.insert("Gain", 321);
    object.insert("eq", object.take("EQ"));
    PresetFault fault;
    QVERIFY2(readOutputJson(&o, object, "o", &fault), qPrintable(fault.text()));
    QCOMPARE(int(o.gain), 321);

    // A key given twice in different case is taken from the first in key order.
    object.insert("GAIN", 100);
    // QJsonObject keeps keys sorted, and "GAIN" sorts before "Gain" since uppercase letters come
    // first, so 100 wins.
    QVERIFY(readOutputJson(&o, object, "o", &fault));
    QCOMPARE(int(o.gain), 100);

    // "name" inside a group name entry must match exactly.
    System s = distinctSystem(3);
    QJsonObject sys = systemToJson(&s);
    QJsonArray names = sys.value("UserGropName").toArray();
    QJsonObject entry = names.at(0).toObject();
    entry.insert("Name", entry.take("name"));
    names[0] = entry;
    sys["UserGropName"] = names;
    // Here the case differs, so the name is absent and the fault names its path.
    QVERIFY(!readSystemJson(&s, sys, "system", &fault));
    QCOMPARE(fault.text(), QStringLiteral("system.UserGropName[0].name: absent"));
}

void tst_PresetReader::roundTrip()
{
    // Targets come from seed 20, so any field the import fails to copy shows up as a difference
    // from seed 7.
    const PresetRecords source = distinctRecords(7);
    PresetFault fault;

    PresetRecords single = distinctRecords(20);
    const PresetRecords before = single;
    // A single file replaces only the live outputs; the system and groups stay as before.
    QCOMPARE(PresetFile::importSingle(PresetFile::singleFile(source, "v"), &single, &fault),
             ImportStatus::Imported);
    QVERIFY(sameBytes(single.outputs, source.outputs, sizeof source.outputs));
    QVERIFY2(sameBytes(&single.system, &before.system, sizeof(System)),
             "a single file sets outputs only");
    QVERIFY(sameBytes(single.groups, before.groups, sizeof before.groups));

    PresetRecords all = distinctRecords(20);
    QCOMPARE(PresetFile::importAll(PresetFile::allFile(source, "v"), &all, false, &fault),
             ImportStatus::Imported);
    QCOMPARE(all.system.Pawss, before.system.Pawss); // the lock number never travels
    // The four unnamed bytes of the system record are the device's own.
    QVERIFY(sameBytes(all.system.reserved, before.system.reserved, 4));
    // With the two fields the file leaves alone set to the source's, everything else must equal
    // the source.
    all.system.Pawss = source.system.Pawss;
    std::copy(std::begin(source.system.reserved), std::end(source.system.reserved),
              all.system.reserved);
    QVERIFY(sameRecords(all, source));

    // While the amplifier switch asks for its code, the record keeps its switch.
    PresetRecords guarded = distinctRecords(20);
    // The switch is set opposite to the source's, so a copy would be visible.
    guarded.system.IsAPEn = uint8_t(!source.system.IsAPEn);
    const uint8_t kept = guarded.system.IsAPEn;
    QCOMPARE(PresetFile::importAll(PresetFile::allFile(source, "v"), &guarded, true, &fault),
             ImportStatus::Imported);
    QCOMPARE(guarded.system.IsAPEn, kept);
}

void tst_PresetReader::filesOfOtherWriters()
{
    // Without the key of the unnamed bytes: the live records keep theirs, the groups get 0;
    // unknown keys, Pawss, CRLF line ends and a byte-order mark change nothing.
    const PresetRecords source = distinctRecords(4);
    // The reserved key is removed from every output of every entry, and an unknown key is added.
    QJsonObject root = QJsonDocument::fromJson(PresetFile::allFile(source, "v")).object();
    QJsonArray entries = root.value("outPuts").toArray();
    for (int e = 0; e < entries.size(); ++e) {
        QJsonObject entry = entries.at(e).toObject();
        QJsonArray outputs = entry.value("outPut").toArray();
        for (int ch = 0; ch < outputs.size(); ++ch) {
            QJsonObject o = outputs.at(ch).toObject();
            o.remove(g_outputReservedKey);
            o.insert("SomethingNew", 5);
            outputs[ch] = o;
        }
        entry["outPut"] = outputs;
        entries[e] = entry;
    }
    root["outPuts"] = entries;
    QJsonObject sys = root.value("system").toObject();
    sys["Pawss"] = 999999;
    root["system"] = sys;
    // CRLF line ends; a UTF-8 byte-order mark is prepended below.
    QByteArray text = QJsonDocument(root).toJson().replace("\n", "\r\n");

    PresetRecords records = distinctRecords(9);
    const PresetRecords before = records;
    PresetFault fault;
    // The live outputs take the source's gain but keep their own reserved bytes. The group slots'
    // reserved bytes become zero.
    QCOMPARE(PresetFile::importAll("\xEF\xBB\xBF" + text, &records, false, &fault),
             ImportStatus::Imported);
    QCOMPARE(records.system.Pawss, before.system.Pawss);
    for (int ch = 0; ch < 12; ++ch) {
        QVERIFY(sameBytes(records.outputs[ch].reserved, before.outputs[ch].reserved, 3));
        QCOMPARE(records.outputs[ch].gain, source.outputs[ch].gain);
        for (int g = 0; g < 6; ++g)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(records.groups[g][ch].reserved), 3),
                     QByteArray(3, '\0'));
    }

    // The same through a file in UTF-16 with its byte-order mark.
    QFile file("utf16.dspAll");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QTextCodec::codecForName("UTF-16LE")
                   ->fromUnicode(QString::fromUtf8(text))
                   .prepend("\xFF\xFE"));
    file.close();
    QByteArray read;
    QString error;
    QVERIFY(PresetFile::read("utf16.dspAll", &read, &error));
    // Starting from the same records as before, the UTF-16 text must give exactly the result of
    // the UTF-8 import.
    PresetRecords again = before;
    QCOMPARE(PresetFile::importAll(read, &again, false, &fault), ImportStatus::Imported);
    QVERIFY(sameRecords(again, records));
}

void tst_PresetReader::singleFileFromAllFile()
{
    const PresetRecords source = distinctRecords(5);
    PresetRecords records = distinctRecords(30);
    PresetFault fault;
    // importSingle also accepts an all file and takes its live outputs.
    QCOMPARE(PresetFile::importSingle(PresetFile::allFile(source, "v"), &records, &fault),
             ImportStatus::Imported);
    QVERIFY(sameBytes(records.outputs, source.outputs, sizeof source.outputs));
}

void tst_PresetReader::malformedFiles()
{
    // BringToBounds is asked for, so only structural faults can refuse here. NotAnObject may come
    // without a failed fault.
    for (const auto& item : malformedCorpus()) {
        PresetRecords records = distinctRecords(2);
        const PresetRecords before = records;
        PresetFault fault;
        const ImportStatus status =
            PresetFile::importAll(item.second, &records, false, &fault, RangePolicy::BringToBounds);
        QVERIFY2(status == ImportStatus::NotAnObject || status == ImportStatus::Refused,
                 qPrintable(item.first));
        QVERIFY2(status == ImportStatus::NotAnObject || fault.failed(), qPrintable(item.first));
        QVERIFY2(sameRecords(records, before), qPrintable(item.first));
    }
    // Faults name the key path and what was found.
    const QJsonValue absent(QJsonValue::Undefined);
    // A fault gives the dotted path, then an element count, the value found, or quoted text.
    const struct
    {
        QByteArray text;
        const char* fault;
    } named[] = {
        {edited("outPuts/3/outPut/11", absent), "outPuts[3].outPut: 11 elements, not 12"},
        {edited("outPuts/6", absent), "outPuts: 6 elements, not 7"},
        {edited("system", 5), "system: 5"},
        {edited("outPuts/0/outPut/0/EQ/3/level", "600"),
         "outPuts[0].outPut[0].EQ[3].level: \"600\""},
        {edited("inPuts/0/InPut/12", QJsonObject()), "inPuts[0].InPut: 13 elements, more than 12"},
    };
    for (const auto& n : named) {
        PresetRecords records = distinctRecords(2);
        PresetFault fault;
        QCOMPARE(PresetFile::importAll(n.text, &records, false, &fault), ImportStatus::Refused);
        QCOMPARE(fault.text(), QString::fromLatin1(n.fault));
    }
}

// A complete file with values out of range is taken only when asked for: then each such
// value is at its nearest bound and every other value as the file holds it.
void tst_PresetReader::outOfRangeFiles()
{
    // Each corpus file is refused by default with one counted value, no failure, unchanged records
    // and the corpus path named.
    for (const OutOfRangeFile& item : outOfRangeCorpus()) {
        PresetRecords records = distinctRecords(2);
        const PresetRecords before = records;
        PresetFault fault;
        QCOMPARE(PresetFile::importAll(item.text, &records, false, &fault),
                 ImportStatus::OutOfRange);
        QVERIFY2(sameRecords(records, before), qPrintable(item.name));
        QVERIFY(!fault.failed());
        QCOMPARE(fault.outOfRangeCount(), 1);
        QCOMPARE(fault.firstOutOfRange().path, item.path);

        // Same unchanged records, now with BringToBounds, which must import and still count that
        // one value.
        PresetFault repaired;
        QCOMPARE(PresetFile::importAll(item.text, &records, false, &repaired,
                                       RangePolicy::BringToBounds),
                 ImportStatus::Imported);
        QCOMPARE(repaired.outOfRangeCount(), 1);
        // The file's value at its bound gives back the source record.
        PresetRecords expected = records;
        QJsonObject root = QJsonDocument::fromJson(item.text).object();
        const QStringList at =
            item.path.split(QRegularExpression("[.\\[\\]]+"), Qt::SkipEmptyParts);
        const QByteArray bounded =
            QJsonDocument(replaced(root, at, item.bound).toObject()).toJson();
        PresetFault none;
        QCOMPARE(PresetFile::importAll(bounded, &expected, false, &none), ImportStatus::Imported);
        QVERIFY2(sameRecords(records, expected), qPrintable(item.name));
        // Differing from seed 2 shows that the bounded import did write the file into the records.
        QVERIFY2(!sameRecords(records, before), qPrintable(item.name));
    }

    // Every such value is counted; the first in reading order is named.
    QByteArray twice = edited("outPuts/5/outPut/1/gain", 700);
    twice =
        QJsonDocument(replaced(QJsonDocument::fromJson(twice).object(), {"system", "mainVol"}, 140)
                          .toObject())
            .toJson();
    PresetRecords records = distinctRecords(2);
    PresetFault fault;
    QCOMPARE(PresetFile::importAll(twice, &records, false, &fault), ImportStatus::OutOfRange);
    QCOMPARE(fault.outOfRangeCount(), 2);
    // System is named first in reading order, although the output edit was made first.
    QCOMPARE(fault.firstOutOfRange().path, QStringLiteral("system.mainVol"));
    QCOMPARE(fault.firstOutOfRange().value, 140.0);
    QCOMPARE(fault.firstOutOfRange().min, 0);
    QCOMPARE(fault.firstOutOfRange().max, 132);

    // A single file asks the same.
    PresetRecords single = distinctRecords(2);
    PresetFault singleFault;
    // The edited all file reads as a single file through entry 0, so live output 4's 700 is
    // brought to 600.
    QCOMPARE(
        PresetFile::importSingle(edited("outPuts/0/outPut/4/gain", 700), &single, &singleFault),
        ImportStatus::OutOfRange);
    QCOMPARE(PresetFile::importSingle(edited("outPuts/0/outPut/4/gain", 700), &single, &singleFault,
                                      RangePolicy::BringToBounds),
             ImportStatus::Imported);
    QCOMPARE(int(single.outputs[4].gain), 600);
}

// A group slot never stored holds zero bytes: it is taken as it is, with no question; a
// slot with one other value is not empty, and its zeros are out of range.
void tst_PresetReader::emptyGroupSlots()
{
    PresetRecords source = distinctRecords(6);
    // All twelve outputs of groups[2] are zeroed; they are written as outPuts entry 3.
    std::fill(std::begin(source.groups[2]), std::end(source.groups[2]), output{});
    PresetRecords records = distinctRecords(8);
    PresetFault fault;
    QCOMPARE(PresetFile::importAll(PresetFile::allFile(source, "v"), &records, false, &fault),
             ImportStatus::Imported);
    QCOMPARE(fault.outOfRangeCount(), 0);
    QVERIFY(sameBytes(records.groups, source.groups, sizeof source.groups));

    // The slot is the whole group. One gain set in channel 7 makes channel 0's zero band the first
    // value out of range.
    output almost{};
    almost.gain = 1;
    source.groups[2][7] = almost;
    PresetRecords again = distinctRecords(8);
    QCOMPARE(PresetFile::importAll(PresetFile::allFile(source, "v"), &again, false, &fault),
             ImportStatus::OutOfRange);
    QVERIFY(fault.firstOutOfRange().path.startsWith("outPuts[3].outPut[0].EQ[0]."));

    // The live settings are no group slot: zero outputs there are out of range.
    PresetRecords zeroLive = distinctRecords(6);
    std::fill(std::begin(zeroLive.outputs), std::end(zeroLive.outputs), output{});
    PresetFault liveFault;
    // Zeroed live outputs are range-checked, even though the target's groups are left over from
    // the earlier import.
    QCOMPARE(PresetFile::importAll(PresetFile::allFile(zeroLive, "v"), &again, false, &liveFault),
             ImportStatus::OutOfRange);
}

void tst_PresetReader::rangeQuestionWords_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("words");
    // The range named is the one the window shows, not the one of the field's width; a
    // low-pass corner's starts at its high-pass corner.
    QTest::newRow("output polarity")
        << "outPuts/0/outPut/1/polar" << 3 << "当前设置，输出通道2，相位为3，允许范围为0到1";
    QTest::newRow("input polarity")
        << "inPuts/0/InPut/2/polar" << 2 << "输入通道3，相位为2，允许范围为0到1";
    QTest::newRow("main mute") << "system/MainvolMuteFlg" << 2
                               << "系统设置，总静音为2，允许范围为0到1";
    QTest::newRow("noise gate") << "system/Noise" << 12 << "系统设置，噪声门限为12，允许范围为0到9";
    // Group 3, channel 5 is groups[2][4], seeded 1 + 300 + 4 in the sound file; its hFreq is the
    // lower bound given for lFreq.
    QTest::newRow("crossed corners")
        << "outPuts/3/outPut/4/lFreq" << 30
        << QStringLiteral("音效组3，输出通道5，低通频率为30，允许范围为%1到20000")
               .arg(distinctOutput(1 + 300 + 4).hFreq);
}

void tst_PresetReader::rangeQuestionWords()
{
    QFETCH(QString, at);
    QFETCH(int, value);
    QFETCH(QString, words);
    PresetRecords records = distinctRecords(2);
    PresetFault fault;
    QCOMPARE(PresetFile::importAll(edited(at, value), &records, false, &fault),
             ImportStatus::OutOfRange);
    // Only containment is checked, so the question may hold more text around these words.
    const QString question = PresetWords::rangeQuestion(fault);
    QVERIFY2(question.contains(words), qPrintable(question));
}

void tst_PresetReader::crossedCorners_data()
{
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("shownHigh");
    QTest::addColumn<int>("shownLow");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first"); // key, value and shown range of the first beyond
    // "crossed" shows lFreq at hFreq with one count. A 30000 hFreq shows at 20000, which then
    // lifts lFreq 5000 to 20000 too; that is two counts, with hFreq named first.
    QTest::newRow("in order") << 80 << 20000 << 80 << 20000 << 0 << "";
    QTest::newRow("equal") << 5000 << 5000 << 5000 << 5000 << 0 << "";
    QTest::newRow("crossed") << 10000 << 5000 << 10000 << 10000 << 1 << "lFreq 5000 10000..20000";
    QTest::newRow("low-pass below 20 Hz") << 80 << 10 << 80 << 80 << 1 << "lFreq 10 80..20000";
    QTest::newRow("high-pass beyond 20 kHz")
        << 30000 << 5000 << 20000 << 20000 << 2 << "hFreq 30000 20..20000";
}

// The crossover panel shows a crossed pair with the low-pass corner at the high-pass one: the
// record as shown, a write brought to its bounds and the values told agree on it.
void tst_PresetReader::crossedCorners()
{
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, shownHigh);
    QFETCH(int, shownLow);
    QFETCH(int, count);
    QFETCH(QString, first);
    output o = distinctOutput(1);
    o.hFreq = uint16_t(high);
    o.lFreq = uint16_t(low);
    // The record as the panel would show it, with each corner brought within its shown range.
    const output shown = RecordRanges::shown(o);
    QCOMPARE(int(shown.hFreq), shownHigh);
    QCOMPARE(int(shown.lFreq), shownLow);

    output written = o;
    // A piece starting at hFreq, with its offset in the output record, is brought to bounds. It
    // must report a change exactly when check counts a fault, and leave the record equal to shown.
    auto* piece = reinterpret_cast<uint8_t*>(&written) + offsetof(output, hFreq);
    QCOMPARE(RecordRanges::bringToBounds(OutputData, piece, offsetof(output, hFreq), 8), count > 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&written), sizeof written),
             QByteArray(reinterpret_cast<const char*>(&shown), sizeof shown));

    RecordRanges::Report report;
    RecordRanges::check(o, 3, &report);
    QCOMPARE(report.count, count);
    if (count > 0) {
        // The last dotted section of the report path is the key; min for lFreq is the shown
        // high-pass corner.
        QCOMPARE(QStringLiteral("%1 %2 %3..%4")
                     .arg(report.path.section('.', -1))
                     .arg(report.value)
                     .arg(report.min)
                     .arg(report.max),
                 first);
        QVERIFY(PresetWords::storedValues(report).contains(
            QStringLiteral("为%1，显示范围为%2到").arg(report.value).arg(report.min)));
    }
}

void tst_PresetReader::groupNamesAsRead_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("length");
    QTest::newRow("NUL-padded") << QByteArray("Road") << 4;
    QTest::newRow("erased after the name") << QByteArray("Road").append(12, char(0xFF)) << 4;
    // A zero first gives length 0 despite the letter after it.
    QTest::newRow("a zero first") << QByteArray(1, '\0').append('Z').append(14, char(0xFF)) << 0;
    QTest::newRow("bytes after a zero") << QByteArray("Ab\0cD", 5) << 2;
    QTest::newRow("erased") << QByteArray(16, char(0xFF)) << 0;
    QTest::newRow("sixteen letters") << QByteArray("ABCDEFGHIJKLMNOP") << 16;
}

// A name slot is read up to its first 0x00 or 0xFF byte; a file keeps its bytes as held.
void tst_PresetReader::groupNamesAsRead()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, length);
    System s = distinctSystem(1);
    // The slot is cleared first, so rows shorter than 16 bytes end in zeros.
    std::memset(s.UserGropName[2], 0, 16);
    std::memcpy(s.UserGropName[2], slot.constData(), size_t(qMin(slot.size(), 16)));
    QCOMPARE(RecordLayout::groupNameLength(s.UserGropName[2]), length);
    System back = distinctSystem(2);
    PresetFault fault;
    // The written object keeps all 16 bytes, including those past the name's end, and reads them
    // back unchanged.
    QVERIFY(readSystemJson(&back, systemToJson(&s), "system", &fault));
    QVERIFY(sameBytes(back.UserGropName, s.UserGropName, sizeof s.UserGropName));
}

void tst_PresetReader::faultPlaces_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("words");
    // Entry 0 and the single file's outPut are the current settings; entry n is group n. Channels,
    // bands and group names are counted from 1, while keys such as IN13Vol and out7Spktype keep
    // their own number.
    QTest::newRow("group output gain") << "outPuts[3].outPut[4].gain"
                                       << "音效组3，输出通道5，电平";
    QTest::newRow("live band level") << "outPuts[0].outPut[0].EQ[3].level"
                                     << "当前设置，输出通道1，频段4，增益";
    QTest::newRow("single file output") << "outPuts.outPut[11].AllPassQ"
                                        << "当前设置，输出通道12，全通Q值";
    QTest::newRow("input delay") << "inPuts[0].InPut[3].delay"
                                 << "输入通道4，延时";
    QTest::newRow("speaker type") << "system.out7Spktype"
                                  << "系统设置，输出7扬声器类型";
    QTest::newRow("mix level") << "outPuts[2].outPut[0].IN13Vol"
                               << "音效组2，输出通道1，输入13混音电平";
    QTest::newRow("group name byte") << "system.UserGropName[2].name[5]"
                                     << "系统设置，音效组3名称，名称第6字节";
    QTest::newRow("group name absent") << "system.UserGropName[2].name"
                                       << "系统设置，音效组3名称";
    QTest::newRow("entries") << "outPuts"
                             << "输出设置";
    QTest::newRow("inputs") << "inPuts"
                            << "输入设置";
}

// The place of a fault in words.
void tst_PresetReader::faultPlaces()
{
    QFETCH(QString, path);
    QFETCH(QString, words);
    QCOMPARE(PresetWords::place(path), words);
}

// The messages name the place in words first, the key path as detail.
void tst_PresetReader::faultMessages()
{
    PresetRecords records = distinctRecords(2);
    PresetFault fault;
    // Group 2, channel 5 gain of 700 against 0..600; the question must hold the count, the place,
    // the range and the key path.
    PresetFile::importAll(edited("outPuts/2/outPut/4/gain", 700), &records, false, &fault);
    const QString question = PresetWords::rangeQuestion(fault);
    for (const char* part :
         {"共1个", "音效组2，输出通道5，电平为700", "0到600", "（outPuts[2].outPut[4].gain）"})
        QVERIFY2(question.contains(QString::fromUtf8(part)), qPrintable(question));
    PresetFault broken;
    // Text where a number belongs is a refusal whose message gives the place, the expected kind
    // and the quoted text.
    PresetFile::importAll(edited("outPuts/0/outPut/0/EQ/3/level", "600"), &records, false, &broken);
    QCOMPARE(PresetWords::refusal(broken),
             QStringLiteral("文件已损坏，未导入。\n当前设置，输出通道1，频段4，增益：应为整数，"
                            "文件中为文字\"600\"。\n（outPuts[0].outPut[0].EQ[3].level）"));
    PresetFault missing;
    // A removed key reads as missing in the problem wording.
    PresetFile::importAll(edited("outPuts/5/outPut/0/gain", QJsonValue(QJsonValue::Undefined)),
                          &records, false, &missing);
    QCOMPARE(PresetWords::problem(missing), QStringLiteral("缺少此项"));
}

void tst_PresetReader::readLimits()
{
    QByteArray text;
    QString error;
    QFile big("big.dspAll");
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte over SizeCap, made by resize so the file holds zeros only.
    QVERIFY(big.resize(PresetFile::SizeCap + 1));
    big.close();
    QVERIFY(!PresetFile::read("big.dspAll", &text, &error));
    QVERIFY(error.contains("larger"));
    // A missing file must fail; its message is not checked.
    QVERIFY(!PresetFile::read("missing.dspAll", &text, &error));
    QFile empty("empty.dspAll");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(!PresetFile::read("empty.dspAll", &text, &error));
    QCOMPARE(error, QStringLiteral("empty"));
    // A text file holding only its byte-order mark is empty too.
    for (const QByteArray& mark : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE")}) {
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write(mark);
        empty.close();
        error.clear();
        QVERIFY(!PresetFile::read("empty.dspAll", &text, &error));
        QCOMPARE(error, QStringLiteral("empty"));
    }
}

void tst_PresetReader::writeReplacesOnlyWhole()
{
    QString error;
    // A write to a directory's path or into a missing folder fails with a message. A later write
    // over an existing file replaces its content whole.
    QVERIFY(PresetFile::write("first", "keep.dspSingle", &error));
    QDir().mkdir("folder.dspSingle");
    QVERIFY(!PresetFile::write("second", "folder.dspSingle", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!PresetFile::write("second", "nofolder/x.dspSingle", &error));
    QVERIFY(PresetFile::write("second", "keep.dspSingle", &error));
    QFile file("keep.dspSingle");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second"));
}

void tst_PresetReader::suffixes()
{
    // Suffixes match regardless of case and need a dot before them.
    QCOMPARE(PresetFile::kindOf("a/b.DSPALL"), PresetKind::All);
    QCOMPARE(PresetFile::kindOf("b.dspSingle"), PresetKind::Single);
    QCOMPARE(PresetFile::kindOf("b.json"), PresetKind::None);
    QCOMPARE(PresetFile::kindOf("dspall"), PresetKind::None);
    QCOMPARE(PresetFile::withSuffix("/x/set", PresetKind::All), QStringLiteral("/x/set.dspAll"));
    // An existing suffix of the asked kind, in any case, is kept; any other name gets the suffix
    // appended, even after a suffix of the other kind.
    QCOMPARE(PresetFile::withSuffix("/x/set.dspsingle", PresetKind::Single),
             QStringLiteral("/x/set.dspsingle"));
    QCOMPARE(PresetFile::withSuffix("/x/set.dspAll", PresetKind::Single),
             QStringLiteral("/x/set.dspAll.dspSingle"));
}

QTEST_GUILESS_MAIN(tst_PresetReader)
#include "tst_presetreader.moc"
