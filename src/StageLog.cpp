/*
 * Logs named start-up stages with the milliseconds since the previous mark, but only when
 * DSP_STAGE_LOG is set. The check runs once per process, and the first mark shows 0.00.
 */
#include "StageLog.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QtGlobal>

namespace StageLog {
void mark(const char* stage)
{
    static const bool enabled = qEnvironmentVariableIsSet("DSP_STAGE_LOG");
    if (!enabled)
        return;
    static qint64 previous = 0;
    const qint64 now = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    const double ms = previous == 0 ? 0.0 : double(now - previous) / 1e6;
    previous = now;
    qInfo().noquote() << QStringLiteral("stage %1 %2 at %3")
                             .arg(QLatin1String(stage))
                             .arg(ms, 0, 'f', 2)
                             .arg(now);
}
} // namespace StageLog
