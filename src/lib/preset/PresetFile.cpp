/*
 * Builds, saves, reads and imports the two kinds of preset file: single and all, where all adds
 * one entry of output records per group. Saving turns the records into a JSON object with an info
 * header and writes it through QSaveFile. Reading caps the size, decodes the bytes by their
 * byte-order mark or the locale, and hands back UTF-8. Imports parse the text and read it into a
 * staged copy of the records, which is copied over the caller's records only when verdict gives
 * Imported, so a refused or out-of-range file leaves them as they were.
 */
#include "PresetFile.h"

#include "PresetJson.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextCodec>
#include <memory>

namespace {
// Key spellings as the preset files hold them, case included: InPut starts with a capital letter,
// outPut does not.
const QString OutPuts = QStringLiteral("outPuts");
const QString OutPut = QStringLiteral("outPut");
const QString InPuts = QStringLiteral("inPuts");
const QString InPut = QStringLiteral("InPut");

QString suffixOf(PresetKind kind)
{
    return kind == PresetKind::Single ? QStringLiteral(".dspSingle") : QStringLiteral(".dspAll");
}

// The header of every saved file; fileType is "single" or "all".
QJsonObject info(const char* fileType, const QString& mcuVersion)
{
    return {{QStringLiteral("FileType"), QString::fromLatin1(fileType)},
            {QStringLiteral("McuVersion"), mcuVersion},
            {QStringLiteral("DeviceName"), QStringLiteral("DSP-X7Tune")}};
}

// One element per channel, so records must point to ChannelCount records.
QJsonArray outputsToJson(const output* records)
{
    QJsonArray array;
    for (int ch = 0; ch < RecordLayout::ChannelCount; ++ch)
        array.append(outputToJson(&records[ch]));
    return array;
}

// The map iterates in ascending key order, so elements follow the channel numbers, and only
// channels the map holds get an element.
QJsonArray inputsToJson(const QMap<uint8_t, input>& inputs)
{
    QJsonArray array;
    for (auto it = inputs.begin(); it != inputs.end(); ++it)
        array.append(inputToJson(&it.value()));
    return array;
}

QByteArray serialise(const QJsonObject& root)
{
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Fails on a parse error and also on valid JSON whose top level is not an object, such as an
// array; root is left untouched then.
bool parse(const QByteArray& text, QJsonObject* root)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *root = document.object();
    return true;
}

// Up to 12 input objects, element i for channel i; channels the map lacks are checked only.
bool applyInputsJson(QMap<uint8_t, input>* inputs, const QJsonValue& value, const QString& path,
                     PresetFault* fault)
{
    if (!value.isArray())
        return fault->fail(path, value, PresetFault::Expected::Array);
    const QJsonArray array = value.toArray();
    // More than ChannelCount elements is a count fault; fewer is allowed, and channels past the
    // array's end keep their values.
    if (array.size() > RecordLayout::ChannelCount)
        return fault->failCount(path, array.size(), RecordLayout::ChannelCount, true);
    for (int ch = 0; ch < array.size(); ++ch) {
        const QString at = path + QStringLiteral("[%1]").arg(ch);
        if (!array.at(ch).isObject())
            return fault->fail(at, array.at(ch), PresetFault::Expected::Object);
        input scratch{};
        input* record = inputs->contains(uint8_t(ch)) ? &(*inputs)[uint8_t(ch)] : &scratch;
        if (!readInputJson(record, array.at(ch).toObject(), at, fault))
            return false;
    }
    return true;
}

// The "outPut" array of an entry that must be an object.
QJsonValue entryOutputs(const QJsonValue& entry, const QString& path, PresetFault* fault)
{
    if (!entry.isObject()) {
        fault->fail(path, entry, PresetFault::Expected::Object);
        return QJsonValue();
    }
    // When the entry is not an object the fault is recorded and an undefined value returned;
    // callers test fault->failed() rather than the value.
    return findJsonValue(entry.toObject(), OutPut);
}

bool readAll(const QJsonObject& root, PresetRecords* staged, PresetFault* fault)
{
    const QJsonValue system = findJsonValue(root, QStringLiteral("system"));
    if (!system.isObject())
        return fault->fail(QStringLiteral("system"), system, PresetFault::Expected::Object);
    if (!readSystemJson(&staged->system, system.toObject(), QStringLiteral("system"), fault))
        return false;

    const QJsonValue entries = findJsonValue(root, OutPuts);
    if (!entries.isArray())
        return fault->fail(OutPuts, entries, PresetFault::Expected::Array);
    // An all file needs exactly Entries entries: entry 0 holds the outputs, entry e the group e -
    // 1.
    if (entries.toArray().size() != PresetFile::Entries)
        return fault->failCount(OutPuts, entries.toArray().size(), PresetFile::Entries);
    for (int e = 0; e < PresetFile::Entries; ++e) {
        const QString at = OutPuts + QStringLiteral("[%1]").arg(e);
        const QJsonValue outputs = entryOutputs(entries.toArray().at(e), at, fault);
        if (fault->failed())
            return false;
        // A group entry that isEmptyGroupJson accepts is not read: the group is zeroed instead.
        // Entry 0 is always read.
        if (e > 0 && isEmptyGroupJson(outputs)) {
            // groups[e] is the address just past the last record of group e - 1, so the fill
            // covers that whole group.
            std::fill(staged->groups[e - 1], staged->groups[e], output{});
            continue;
        }
        output* records = e == 0 ? staged->outputs : staged->groups[e - 1];
        if (!applyOutputsJson(records, outputs, at + QLatin1Char('.') + OutPut, fault))
            return false;
    }

    const QJsonValue inputs = findJsonValue(root, InPuts);
    if (!inputs.isArray())
        return fault->fail(InPuts, inputs, PresetFault::Expected::Array);
    // An empty inPuts array is accepted and leaves the inputs as staged; otherwise only element 0
    // is read, the layout allObject writes.
    if (inputs.toArray().isEmpty())
        return true;
    const QString at = InPuts + QStringLiteral("[0]");
    if (!inputs.toArray().at(0).isObject())
        return fault->fail(at, inputs.toArray().at(0), PresetFault::Expected::Object);
    return applyInputsJson(&staged->inputs, findJsonValue(inputs.toArray().at(0).toObject(), InPut),
                           at + QLatin1Char('.') + InPut, fault);
}
// Refused for a broken structure; OutOfRange unless the policy brings such values to bounds.
ImportStatus verdict(const PresetFault& fault, RangePolicy policy)
{
    // Structure is judged first, so a file with both a broken structure and out-of-range values is
    // Refused.
    if (fault.failed())
        return ImportStatus::Refused;
    if (fault.outOfRangeCount() > 0 && policy == RangePolicy::Refuse)
        return ImportStatus::OutOfRange;
    return ImportStatus::Imported;
}
} // namespace

namespace PresetFile {

PresetKind kindOf(const QString& path)
{
    // The suffix after the last dot is compared without case: "a.dspAll" and "a.DSPALL" give All,
    // "a" gives None.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    if (suffix == QLatin1String("dspsingle"))
        return PresetKind::Single;
    if (suffix == QLatin1String("dspall"))
        return PresetKind::All;
    return PresetKind::None;
}

QString withSuffix(const QString& path, PresetKind kind)
{
    // Appends only when the suffix does not already match: "x.dspSingle" asked for All becomes
    // "x.dspSingle.dspAll".
    return kindOf(path) == kind ? path : path + suffixOf(kind);
}

QJsonObject singleObject(const PresetRecords& records, const QString& mcuVersion)
{
    QJsonObject root;
    root.insert(QStringLiteral("info"), info("single", mcuVersion));
    root.insert(QStringLiteral("system"), systemToJson(&records.system));
    // The single layout holds outputs and inputs each as an object, where the all layout holds
    // arrays of entries.
    root.insert(OutPuts, QJsonObject{{OutPut, outputsToJson(records.outputs)}});
    root.insert(InPuts, QJsonObject{{InPut, inputsToJson(records.inputs)}});
    return root;
}

QJsonObject allObject(const PresetRecords& records, const QString& mcuVersion)
{
    // Entry 0 is the outputs, then one entry per group in order, the layout readAll expects.
    QJsonArray entries{QJsonObject{{OutPut, outputsToJson(records.outputs)}}};
    for (const output* group : records.groups)
        entries.append(QJsonObject{{OutPut, outputsToJson(group)}});
    QJsonObject root;
    root.insert(QStringLiteral("info"), info("all", mcuVersion));
    root.insert(QStringLiteral("system"), systemToJson(&records.system));
    root.insert(OutPuts, entries);
    root.insert(InPuts, QJsonArray{QJsonObject{{InPut, inputsToJson(records.inputs)}}});
    return root;
}

QByteArray singleFile(const PresetRecords& records, const QString& mcuVersion)
{
    return serialise(singleObject(records, mcuVersion));
}

QByteArray allFile(const PresetRecords& records, const QString& mcuVersion)
{
    return serialise(allObject(records, mcuVersion));
}

bool write(const QByteArray& text, const QString& path, QString* error)
{
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text) != text.size() ||
        !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool read(const QString& path, QByteArray* text, QString* error)
{
    QFile file(path);
    // The size is checked before opening and again on what is read (up to SizeCap + 1 bytes), so a
    // file that grew in between is still refused.
    if (QFileInfo(path).size() > SizeCap) {
        *error = QStringLiteral("larger than %1 bytes").arg(SizeCap);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.read(SizeCap + 1);
    if (bytes.size() > SizeCap) {
        *error = QStringLiteral("larger than %1 bytes").arg(SizeCap);
        return false;
    }
    // A byte-order mark selects the Unicode codec; without one the locale's codec decodes the
    // bytes, and the text is re-encoded as UTF-8 for the JSON parser.
    QTextCodec* codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForLocale());
    *text = codec->toUnicode(bytes).toUtf8();
    if (text->isEmpty()) {
        *error = QStringLiteral("empty");
        return false;
    }
    return true;
}

ImportStatus importSingle(const QByteArray& text, PresetRecords* records, PresetFault* fault,
                          RangePolicy policy)
{
    QJsonObject root;
    // Text that is no JSON object returns NotAnObject without touching fault.
    if (!parse(text, &root))
        return ImportStatus::NotAnObject;
    return importSingle(root, records, fault, policy);
}

ImportStatus importAll(const QByteArray& text, PresetRecords* records, bool keepAmplifierSwitch,
                       PresetFault* fault, RangePolicy policy)
{
    QJsonObject root;
    if (!parse(text, &root))
        return ImportStatus::NotAnObject;
    return importAll(root, records, keepAmplifierSwitch, fault, policy);
}

ImportStatus importSingle(const QJsonObject& root, PresetRecords* records, PresetFault* fault,
                          RangePolicy policy)
{
    const QJsonValue entries = findJsonValue(root, OutPuts);
    QJsonValue outputs;
    QString at = OutPuts;
    // outPuts as an object is the single layout; a non-empty array is read as the all layout, from
    // its first entry (the outputs), so an all file also imports as single.
    if (entries.isObject()) {
        outputs = findJsonValue(entries.toObject(), OutPut);
    } else if (entries.isArray() && !entries.toArray().isEmpty()) {
        at += QStringLiteral("[0]");
        outputs = entryOutputs(entries.toArray().at(0), at, fault);
    } else {
        fault->fail(OutPuts, entries, PresetFault::Expected::Object);
    }
    // Only the outputs are read, and on Imported only they are copied back; the system, inputs and
    // groups of records stay as they were.
    auto staged = std::make_unique<PresetRecords>(*records);
    if (!fault->failed())
        applyOutputsJson(staged->outputs, outputs, at + QLatin1Char('.') + OutPut, fault);
    const ImportStatus status = verdict(*fault, policy);
    if (status == ImportStatus::Imported)
        std::copy(std::begin(staged->outputs), std::end(staged->outputs), records->outputs);
    return status;
}

ImportStatus importAll(const QJsonObject& root, PresetRecords* records, bool keepAmplifierSwitch,
                       PresetFault* fault, RangePolicy policy)
{
    auto staged = std::make_unique<PresetRecords>(*records);
    // The staged groups start from zeroed records rather than the current groups.
    for (output* group : staged->groups)
        std::fill(group, group + RecordLayout::ChannelCount, output{});
    // The result is not needed: verdict reads the outcome from fault alone.
    readAll(root, staged.get(), fault);
    const ImportStatus status = verdict(*fault, policy);
    if (status != ImportStatus::Imported)
        return status;
    // With keepAmplifierSwitch, IsAPEn keeps the caller's current value instead of the file's.
    if (keepAmplifierSwitch)
        staged->system.IsAPEn = records->system.IsAPEn;
    *records = *staged;
    return status;
}

} // namespace PresetFile
