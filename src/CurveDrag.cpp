/*
 * Helpers for dragging EQ points and their Q handles on a curve view: hit tests on centred text
 * boxes, the choice of what a press drags, and bounding of dragged values and label positions. The
 * caller owns dragPoint and dragHandle, with -1 and NoHandle meaning nothing held; Press writes
 * them and MoveFor reads them.
 */
#include "CurveDrag.h"

#include "CurveEq.h"
#include "QValueTable.h"

#include <QtGlobal>
#include <cmath>

namespace CurveDrag {

bool Contains(const TextBox& box, double x, double y)
{
    // Half sizes are truncated, so a width of 7 covers x from box.x - 3 to box.x + 3.
    const int halfWidth = box.width / 2;
    const int halfHeight = box.height / 2;
    return box.x - halfWidth <= x && x <= box.x + halfWidth && box.y - halfHeight <= y &&
           y <= box.y + halfHeight;
}

Handle HandleAt(bool inLeft, bool inRight)
{
    // When both handles are hit, the right one wins.
    return inRight ? RightHandle : (inLeft ? LeftHandle : NoHandle);
}

void Press(int point, int handle, int& dragPoint, int& dragHandle)
{
    // A handle takes precedence over a point; with neither hit, both outputs keep their values.
    if (handle != NoHandle)
        dragHandle = handle;
    else if (point != -1)
        dragPoint = point;
}

// The box takes whole pixels: its half width is rounded up, so the handle's edge stays inside.
TextBox HandleRoom(const TextBox& point, const TextBox& handle)
{
    const int handleHalf = handle.width / 2;
    const double left = qMin(point.x, handle.x - handleHalf);
    const double right = qMax(point.x, handle.x + handleHalf);
    // Example: left 10.0 and right 15.0 give width 2 * ceil(2.5) = 6, centred at 12.5.
    const int width = 2 * int(std::ceil((right - left) / 2));
    return {(left + right) / 2, handle.y, width, handle.height};
}

int ReachablePoint(int point, int picked, bool inHandleRoom)
{
    // Inside the handle room only the picked point can still be taken, so another point under a
    // handle doesn't take the press.
    return inHandleRoom && point != picked ? -1 : point;
}

Move MoveFor(int dragPoint, int dragHandle)
{
    if (dragPoint != -1)
        return Move::DragPoint;
    if (dragHandle == LeftHandle || dragHandle == RightHandle)
        return Move::DragHandle;
    return Move::Pick;
}

double HandleQ(Handle handle, double pointX, double x, double textWidth)
{
    // distance is the gap from the point to the pointer on the handle's side, less the text width;
    // a right handle at x 150 for a point at 100 with text width 20 gives 30, so 60 before
    // bounding.
    const double distance = handle == LeftHandle ? pointX - x - textWidth : x - pointX - textWidth;
    return qBound<double>(kQCodeMin, distance * 2.0, kQCodeMax);
}

double PointFrequency(double hz)
{
    // A NaN or infinite frequency becomes the lowest frequency.
    if (!std::isfinite(hz))
        return CurveEq::kMinFrequency;
    return qBound<double>(CurveEq::kMinFrequency, hz, CurveEq::kMaxFrequency);
}

double PointGain(double db)
{
    // A NaN or infinite gain becomes 0 dB.
    if (!std::isfinite(db))
        return 0.0;
    return qBound(-CurveEq::kMaxGain, db, CurveEq::kMaxGain);
}

double BandLabelX(double bandFreq)
{
    return qBound(35.0, bandFreq, 10900.0);
}

double BandLabelY(double bandGainDb)
{
    // Example: -20 dB puts the label at -17, while -10 dB puts it at -13.
    return bandGainDb <= -15.0 ? bandGainDb + 3.0 : bandGainDb - 3.0;
}

QString BandLabelText(double bandFreq, double qCode, double bandGainDb)
{
    // A non-finite Q falls to kQCodeMin; finite values are bounded to plus or minus 1e6 so the int
    // cast cannot overflow, then clamped to a code.
    const int code =
        std::isfinite(qCode) ? clampQCode(int(qBound(-1.0e6, qCode, 1.0e6))) : kQCodeMin;
    return QStringLiteral("F:%1Hz Q:%2 G:%3dB")
        .arg(QString::number(bandFreq, 'f', 0))
        .arg(QString::number(qValueForCode(code), 'f', 3))
        .arg(QString::number(bandGainDb, 'f', 1));
}

} // namespace CurveDrag
