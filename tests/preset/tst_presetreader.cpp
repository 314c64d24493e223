#include "PresetCorpus.h"
#include "PresetJson.h"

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
    void readLimits();
    void writeReplacesOnlyWhole();
    void suffixes();
};

namespace {
enum Site
{
    OutputMute,   // 8-bit
    OutputPolarS, // 16-bit
    GroupNameByte,
};

QJsonObject withValue(QJsonObject object, const QString& key, const QJsonValue& value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

// Reads value into its site of a sound record; false when refused, else the stored number.
bool readAt(Site site, const QJsonValue& value, int* stored)
{
    PresetFault fault;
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
        if (!readSystemJson(&s, object, "system", &fault))
            return false;
        *stored = s.UserGropName[3][4];
        return true;
    }
    output o = distinctOutput(1);
    const QString key = site == OutputMute ? "mute" : "polarS";
    if (!readOutputJson(&o, withValue(outputToJson(&o), key, value), "o", &fault))
        return false;
    *stored = site == OutputMute ? o.mute : o.polarS;
    return true;
}
} // namespace

void tst_PresetReader::fieldValues_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("stored"); // -1: the record is refused

    const QJsonValue absent(QJsonValue::Undefined);
    const struct
    {
        const char* name;
        QJsonValue value;
        int as8, as16;
    } values[] = {
        {"absent", absent, -1, -1},
        {"null", QJsonValue(), -1, -1},
        {"600.9", 600.9, -1, 600},
        {"200.7", 200.7, 200, 200},
        {"-0.5", -0.5, 0, 0},
        {"-1", -1, -1, -1},
        {"70000", 70000, -1, -1},
        {"1e300", 1e300, -1, -1},
        {"text 600", QStringLiteral("600"), -1, -1},
        {"true", true, -1, -1},
        {"[]", QJsonArray(), -1, -1},
        {"{}", QJsonObject(), -1, -1},
    };
    for (const auto& v : values) {
        QTest::addRow("8-bit %s", v.name) << int(OutputMute) << v.value << v.as8;
        QTest::addRow("16-bit %s", v.name) << int(OutputPolarS) << v.value << v.as16;
        QTest::addRow("name byte %s", v.name) << int(GroupNameByte) << v.value << v.as8;
    }
}

void tst_PresetReader::fieldValues()
{
    QFETCH(int, site);
    QFETCH(QJsonValue, value);
    QFETCH(int, stored);
    int got = -1;
    const bool accepted = readAt(Site(site), value, &got);
    QCOMPARE(accepted, stored >= 0);
    if (accepted)
        QCOMPARE(got, stored);
}

void tst_PresetReader::keyCase()
{
    output o = distinctOutput(3);
    QJsonObject object = outputToJson(&o);
    object.remove("gain");
    object.insert("Gain", 321);
    object.insert("eq", object.take("EQ"));
    PresetFault fault;
    QVERIFY2(readOutputJson(&o, object, "o", &fault), qPrintable(fault.text()));
    QCOMPARE(int(o.gain), 321);

    // A key given twice in different case is taken from the first in key order.
    object.insert("GAIN", 100);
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
    QVERIFY(!readSystemJson(&s, sys, "system", &fault));
    QCOMPARE(fault.text(), QStringLiteral("system.UserGropName[0].name: absent"));
}

void tst_PresetReader::roundTrip()
{
    const PresetRecords source = distinctRecords(7);
    QString fault;

    PresetRecords single = distinctRecords(20);
    const PresetRecords before = single;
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
    all.system.Pawss = source.system.Pawss;
    std::copy(std::begin(source.system.reserved), std::end(source.system.reserved),
              all.system.reserved);
    QVERIFY(sameRecords(all, source));

    // While the amplifier switch asks for its code, the record keeps its switch.
    PresetRecords guarded = distinctRecords(20);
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
    QByteArray text = QJsonDocument(root).toJson().replace("\n", "\r\n");

    PresetRecords records = distinctRecords(9);
    const PresetRecords before = records;
    QString fault;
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
    QVERIFY(PresetFile::read("utf16.dspAll", &read, &fault));
    PresetRecords again = before;
    QCOMPARE(PresetFile::importAll(read, &again, false, &fault), ImportStatus::Imported);
    QVERIFY(sameRecords(again, records));
}

void tst_PresetReader::singleFileFromAllFile()
{
    const PresetRecords source = distinctRecords(5);
    PresetRecords records = distinctRecords(30);
    QString fault;
    QCOMPARE(PresetFile::importSingle(PresetFile::allFile(source, "v"), &records, &fault),
             ImportStatus::Imported);
    QVERIFY(sameBytes(records.outputs, source.outputs, sizeof source.outputs));
}

void tst_PresetReader::malformedFiles()
{
    for (const auto& item : malformedCorpus()) {
        PresetRecords records = distinctRecords(2);
        const PresetRecords before = records;
        QString fault;
        const ImportStatus status = PresetFile::importAll(item.second, &records, false, &fault);
        QVERIFY2(status != ImportStatus::Imported, qPrintable(item.first));
        QVERIFY2(status == ImportStatus::NotAnObject || !fault.isEmpty(), qPrintable(item.first));
        QVERIFY2(sameRecords(records, before), qPrintable(item.first));
    }
    // Faults name the key path and the value.
    PresetRecords records = distinctRecords(2);
    QString fault;
    const QJsonValue absent(QJsonValue::Undefined);
    const struct
    {
        QByteArray text;
        const char* fault;
    } named[] = {
        {edited("outPuts/2/outPut/4/gain", 70000), "outPuts[2].outPut[4].gain: 70000"},
        {edited("outPuts/3/outPut/11", absent), "outPuts[3].outPut: 11 elements, not 12"},
        {edited("outPuts/6", absent), "outPuts: 6 entries, not 7"},
        {edited("system", 5), "system: 5"},
        {edited("outPuts/0/outPut/0/EQ/3/level", "600"),
         "outPuts[0].outPut[0].EQ[3].level: \"600\""},
    };
    for (const auto& n : named) {
        QCOMPARE(PresetFile::importAll(n.text, &records, false, &fault), ImportStatus::Refused);
        QCOMPARE(fault, QString::fromLatin1(n.fault));
    }
}

void tst_PresetReader::readLimits()
{
    QByteArray text;
    QString error;
    QFile big("big.dspAll");
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(PresetFile::SizeCap + 1));
    big.close();
    QVERIFY(!PresetFile::read("big.dspAll", &text, &error));
    QVERIFY(error.contains("larger"));
    QVERIFY(!PresetFile::read("missing.dspAll", &text, &error));
    QFile empty("empty.dspAll");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(!PresetFile::read("empty.dspAll", &text, &error));
    QCOMPARE(error, QStringLiteral("empty"));
}

void tst_PresetReader::writeReplacesOnlyWhole()
{
    QString error;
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
    QCOMPARE(PresetFile::kindOf("a/b.DSPALL"), PresetKind::All);
    QCOMPARE(PresetFile::kindOf("b.dspSingle"), PresetKind::Single);
    QCOMPARE(PresetFile::kindOf("b.json"), PresetKind::None);
    QCOMPARE(PresetFile::kindOf("dspall"), PresetKind::None);
    QCOMPARE(PresetFile::withSuffix("/x/set", PresetKind::All), QStringLiteral("/x/set.dspAll"));
    QCOMPARE(PresetFile::withSuffix("/x/set.dspsingle", PresetKind::Single),
             QStringLiteral("/x/set.dspsingle"));
    QCOMPARE(PresetFile::withSuffix("/x/set.dspAll", PresetKind::Single),
             QStringLiteral("/x/set.dspAll.dspSingle"));
}

QTEST_GUILESS_MAIN(tst_PresetReader)
#include "tst_presetreader.moc"
