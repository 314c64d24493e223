// Writes the seeds of the preset reader's fuzzer into the folder given: single records, a
// single file, an all file cut short, small broken texts, and one whole all file.
#include "PresetCorpus.h"
#include "PresetJson.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QByteArray& text)
{
    return compact(QJsonDocument::fromJson(text).object());
}

// An all file whose every entry holds the first output only.
QByteArray shortenedAllFile(const PresetRecords& records)
{
    QJsonObject root = QJsonDocument::fromJson(PresetFile::allFile(records, "v")).object();
    QJsonArray entries = root.value("outPuts").toArray();
    for (int e = 0; e < entries.size(); ++e)
        entries[e] = QJsonObject{
            {"outPut", QJsonArray{entries.at(e).toObject().value("outPut").toArray().at(0)}}};
    root["outPuts"] = entries;
    return compact(root);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_preset_corpus <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    PresetRecords records = presettest::distinctRecords(3);
    output outside = records.outputs[0];
    outside.gain = 700;
    outside.AllPassQ = 2;
    std::fill(std::begin(records.groups[1]), std::end(records.groups[1]), output{});
    const QByteArray output = compact(outputToJson(&records.outputs[0]));
    const QList<QPair<QString, QByteArray>> files = {
        {"output", output},
        {"output-out-of-range", compact(outputToJson(&outside))},
        {"input", compact(inputToJson(&records.inputs[0]))},
        {"system", compact(systemToJson(&records.system))},
        {"single", compact(PresetFile::singleFile(records, "v"))},
        {"all-shortened", shortenedAllFile(records)},
        {"output-truncated", output.left(output.size() / 2)},
        {"empty", QByteArray()},
        {"empty-object", "{}"},
        {"array", "[0,1]"},
        {"binary", presettest::binaryBytes()},
        // The one whole file, with a group slot never stored.
        {"all", compact(PresetFile::allFile(records, "v"))},
    };
    for (const auto& item : files) {
        QFile file(folder.filePath(item.first));
        if (!file.open(QIODevice::WriteOnly) || file.write(item.second) != item.second.size())
            return 1;
    }
    return 0;
}
