/*
 * Returns the home folder, or its Desktop subfolder when that exists as a directory.
 */
#include "UserProfile.h"

#include <QDir>
#include <QFileInfo>

QString UserProfile::folder()
{
    return QDir::homePath();
}

QString UserProfile::desktopFolder()
{
    const QString desktop = folder() + QStringLiteral("/Desktop");
    return QFileInfo(desktop).isDir() ? desktop : folder();
}
