#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// CPU time of every thread of a process so far, in milliseconds, from the scheduler's exact
// accounting; process is a pid or "self".
inline double processCpuMs(const QString& process)
{
    double ms = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(process));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            ms += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return ms;
}

// CPU time of one thread of a process so far, in milliseconds.
inline double threadCpuMs(const QString& process, qint64 thread)
{
    QFile schedstat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(process).arg(thread));
    return schedstat.open(QIODevice::ReadOnly)
               ? schedstat.readAll().split(' ').value(0).toDouble() / 1e6
               : 0.0;
}
