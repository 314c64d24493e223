#include "UserProfile.h"

#include <QDir>

QString UserProfile::folder()
{
    return QDir::homePath();
}
