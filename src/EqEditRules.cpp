/*
 * Editing rules for the EQ and crossover curve. They clamp band fields to their shown ranges and
 * move a linked partner channel by the same step as the edited one. They also convert between
 * stored level codes and dB gain, place and word corner labels, and fill a CurveEq from a stored
 * output record in its shown form.
 */
#include "EqEditRules.h"

#include "CurveEq.h"
#include "DeviceRecords.h"
#include "RecordRanges.h"

#include <QtGlobal>
#include <cmath>
#include <cstddef>

namespace EqEditRules {

namespace {
size_t bandOffset(BandField field)
{
    switch (field) {
    case BandField::Frequency:
        return offsetof(EqBand, freq);
    case BandField::QCode:
        return offsetof(EqBand, bw);
    case BandField::Level:
        break;
    }
    return offsetof(EqBand, level);
}
} // namespace

RecordRanges::Bounds range(BandField field)
{
    return RecordRanges::shownBandBounds(bandOffset(field));
}

int bounded(BandField field, int value)
{
    return range(field).bounded(value);
}

// Pairs are unordered and every match is kept, so duplicate pairs repeat a partner, and a pair {c,
// c} yields c once.
QList<int> PartnersOf(const QList<QPair<int, int>>& pairs, int channel)
{
    QList<int> partners;
    for (const QPair<int, int>& pair : pairs) {
        if (pair.first == channel)
            partners.append(pair.second);
        else if (pair.second == channel)
            partners.append(pair.first);
    }
    return partners;
}

int MovedBandValue(BandField field, int old, int value, int partnerValue)
{
    const int d = std::abs(old - value);
    // An old value of 100 raised to 120 moves a partner at 300 to 320, which is then clamped to
    // the field's range.
    return bounded(field, old < value ? partnerValue + d : partnerValue - d);
}

int MovedHighPass(int old, int value, int partnerHighPass, int partnerLowPass)
{
    const RecordRanges::Bounds corner =
        RecordRanges::shownBounds(OutputData, offsetof(output, hFreq));
    const int d = std::abs(old - value);
    int moved = 0;
    // Raising stops at the partner's own low-pass corner so its high-pass never passes it;
    // lowering to within one of the minimum snaps to the minimum.
    if (old < value)
        moved = qMin(partnerHighPass + d, partnerLowPass);
    else
        moved = partnerHighPass - d < corner.min + 1 ? corner.min : partnerHighPass - d;
    return corner.bounded(moved);
}

int MovedLowPass(int old, int value, int partnerLowPass, int partnerHighPass)
{
    const RecordRanges::Bounds corner =
        RecordRanges::shownBounds(OutputData, offsetof(output, lFreq));
    const int d = std::abs(old - value);
    int moved = 0;
    // This mirrors MovedHighPass: rising to within one of the maximum snaps to the maximum, and
    // falling stops at the partner's high-pass corner.
    if (old < value)
        moved = partnerLowPass + d > corner.max - 1 ? corner.max : partnerLowPass + d;
    else
        moved = qMax(partnerLowPass - d, partnerHighPass);
    return corner.bounded(moved);
}

int LevelFromGain(double gainDb)
{
    if (!std::isfinite(gainDb))
        return kFlatLevel;
    const double level = gainDb * 10.0 + kFlatLevel;
    // The 1e-6 nudge keeps products such as 2.3 * 10 = 22.999… from flooring to 22. The bound
    // keeps the int conversion in range.
    return int(std::floor(qBound(-1.0e6, level, 1.0e6) + 1e-6));
}

double GainFromLevel(int level)
{
    return (level - kFlatLevel) / 10.0;
}

int HandleQCode(bool leftHandle, double px, double x, double textWidth)
{
    return int(CurveDrag::HandleQ(leftHandle ? CurveDrag::LeftHandle : CurveDrag::RightHandle, px,
                                  x, textWidth));
}

double CornerLabelX(int cornerFreq)
{
    // Only the label position is clamped, so 20 becomes 23 and 20000 becomes 16400;
    // CornerLabelText still shows the real corner.
    return qBound(23, cornerFreq, 16400);
}

QString CornerLabelText(int cornerFreq)
{
    return QStringLiteral("F:%1Hz").arg(cornerFreq);
}

void LoadCurve(CurveEq& curve, const output& stored)
{
    const output record = RecordRanges::shown(stored);
    for (int band = 0; band < CurveEq::kBandCount; ++band) {
        curve.bandFreq[band] = record.EQ[band].freq;
        curve.bandQ[band] = record.EQ[band].bw;
        curve.bandGain[band] = GainFromLevel(record.EQ[band].level);
    }
    curve.hpfFreq = record.hFreq;
    curve.hpfType = record.hFilter;
    curve.hpfSlope = record.hLevel;
    curve.lpfFreq = record.lFreq;
    curve.lpfType = record.lFilter;
    curve.lpfSlope = record.lLevel;
}

} // namespace EqEditRules
