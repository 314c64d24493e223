#include "Utility.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>

QJsonObject Utility::readJsonFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Failed to open file:" << path;
        return QJsonObject();
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    const QJsonDocument doc = QJsonDocument::fromJson(stream.readAll().toUtf8());
    if (!doc.isObject()) {
        qWarning() << "Failed to parse JSON or the root is not an object";
        return QJsonObject();
    }
    return doc.object();
}

// Written to a temporary file that replaces the old one only when complete, so a failed
// write never leaves a truncated list behind.
void Utility::saveJsonToFile(const QString& path, const QJsonObject& object)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning() << "Failed to open file for writing";
        return;
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    if (!file.commit())
        qWarning() << "Failed to write file:" << path;
}
