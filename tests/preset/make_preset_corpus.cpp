// Writes the broken preset files and two sound ones into the folder given, as fuzzing seeds.
#include "PresetCorpus.h"

#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_preset_corpus <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    auto files = presettest::malformedCorpus();
    files.append({"sound-all", presettest::soundAllFile()});
    files.append({"sound-single", PresetFile::singleFile(presettest::distinctRecords(3), "v")});
    for (const auto& item : files) {
        QFile file(folder.filePath(item.first));
        if (!file.open(QIODevice::WriteOnly) || file.write(item.second) != item.second.size())
            return 1;
    }
    return 0;
}
