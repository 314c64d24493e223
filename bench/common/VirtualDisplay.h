#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Starts Xvfb on a display number it picks itself, which it writes to the descriptor given;
// the display name (":N"), or empty when no Xvfb could be started.
inline QString startVirtualDisplay(QProcess& server)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return {};
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        return {};
    return QStringLiteral(":") + QString::fromLatin1(server.readLine().trimmed());
}
