#ifndef UTILITY_H
#define UTILITY_H

#include <QJsonObject>
#include <QString>

class Utility
{
public:
    // An empty object when the file cannot be read or holds no JSON object.
    static QJsonObject readJsonFromFile(const QString& path);
    static void saveJsonToFile(const QString& path, const QJsonObject& object);
};

#endif // UTILITY_H
