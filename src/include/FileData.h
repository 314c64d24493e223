#pragma once

#include <QMetaType>

// What a row of the music browser stands for: a file (its FileID) or a folder (id -1).
struct FileData
{
    int id = -1;
    bool isDir = true;
};

Q_DECLARE_METATYPE(FileData)
