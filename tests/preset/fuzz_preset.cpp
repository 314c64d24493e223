// Feeds the input, parsed, to both imports as a preset file, and to the record readers as one
// record's object. A refused or out-of-range file must leave the records as they were; an
// accepted one, or one brought within range, must export again to the records it gave. A record
// read whole must write an object that reads back to the same bytes, within range.
#include "PresetFixture.h"
#include "PresetJson.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <cstdlib>
#include <functional>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

using Import =
    std::function<ImportStatus(const QJsonObject&, PresetRecords*, PresetFault*, RangePolicy)>;
using Export = std::function<QJsonObject(const PresetRecords&)>;

const PresetRecords& sound()
{
    static const PresetRecords records = presettest::distinctRecords(1);
    return records;
}

void checkImport(const QJsonObject& root, const Import& import, const Export& write)
{
    const PresetRecords& before = sound();
    PresetRecords records = before;
    PresetFault fault;
    const ImportStatus status = import(root, &records, &fault, RangePolicy::Refuse);
    if (status != ImportStatus::Imported) {
        require(presettest::sameRecords(records, before));
        if (status != ImportStatus::OutOfRange)
            return;
        require(fault.outOfRangeCount() > 0 && !fault.failed());
        PresetFault repaired;
        require(import(root, &records, &repaired, RangePolicy::BringToBounds) ==
                ImportStatus::Imported);
    }
    PresetRecords again = before;
    PresetFault none;
    require(import(write(records), &again, &none, RangePolicy::Refuse) == ImportStatus::Imported);
    require(presettest::sameRecords(again, records));
}

template <typename Record, typename Read, typename Write>
void checkRecord(const QJsonObject& object, Record record, Read read, Write write)
{
    PresetFault fault;
    if (!read(&record, object, QString(), &fault))
        return;
    Record again = record;
    PresetFault none;
    require(read(&again, write(&record), QString(), &none) && none.outOfRangeCount() == 0);
    require(presettest::sameBytes(&again, &record, sizeof record));
}

void checkRecords(const QJsonObject& object)
{
    checkRecord(object, sound().outputs[0], readOutputJson, outputToJson);
    checkRecord(object, sound().inputs.first(), readInputJson, inputToJson);
    checkRecord(object, sound().system, readSystemJson, systemToJson);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    return 0;
}

// The text is parsed once; the imports of the text only parse it before they read the object.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)));
    if (!document.isObject())
        return 0;
    const QJsonObject root = document.object();
    checkImport(
        root,
        [](const QJsonObject& r, PresetRecords* records, PresetFault* f, RangePolicy p) {
            return PresetFile::importSingle(r, records, f, p);
        },
        [](const PresetRecords& r) { return PresetFile::singleObject(r, QString()); });
    checkImport(
        root,
        [](const QJsonObject& r, PresetRecords* records, PresetFault* f, RangePolicy p) {
            return PresetFile::importAll(r, records, false, f, p);
        },
        [](const PresetRecords& r) { return PresetFile::allObject(r, QString()); });
    checkRecords(root);
    return 0;
}
