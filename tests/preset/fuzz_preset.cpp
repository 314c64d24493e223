// Feeds the input to both imports as the text of a preset file. A refused file must leave
// the records as they were; an accepted one must export again to the records it gave.
#include "PresetFixture.h"

#include <QLoggingCategory>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkSingle(const QByteArray& text)
{
    PresetRecords records = presettest::distinctRecords(1);
    const PresetRecords before = records;
    QString fault;
    if (PresetFile::importSingle(text, &records, &fault) != ImportStatus::Imported) {
        require(presettest::sameRecords(records, before));
        return;
    }
    PresetRecords again = before;
    require(PresetFile::importSingle(PresetFile::singleFile(records, QString()), &again, &fault) ==
            ImportStatus::Imported);
    require(presettest::sameRecords(again, records));
}

void checkAll(const QByteArray& text)
{
    PresetRecords records = presettest::distinctRecords(1);
    const PresetRecords before = records;
    QString fault;
    if (PresetFile::importAll(text, &records, false, &fault) != ImportStatus::Imported) {
        require(presettest::sameRecords(records, before));
        return;
    }
    PresetRecords again = before;
    require(PresetFile::importAll(PresetFile::allFile(records, QString()), &again, false, &fault) ==
            ImportStatus::Imported);
    require(presettest::sameRecords(again, records));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    checkSingle(text);
    checkAll(text);
    return 0;
}
