#include "EqEditRules.h"

#include "CurveEq.h"
#include "DeviceRecords.h"
#include "QValueTable.h"
#include "RecordRanges.h"

#include <QtGlobal>
#include <cmath>

namespace EqEditRules {

int bounded(BandField field, int value)
{
    switch (field) {
    case BandField::Frequency:
        return qBound(kMinFrequency, value, kMaxFrequency);
    case BandField::QCode:
        return clampQCode(value);
    case BandField::Level:
        return qBound(kMinLevel, value, kMaxLevel);
    }
    return value;
}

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
    return bounded(field, old < value ? partnerValue + d : partnerValue - d);
}

int MovedHighPass(int old, int value, int partnerHighPass, int partnerLowPass)
{
    const int d = std::abs(old - value);
    int moved = 0;
    if (old < value)
        moved = qMin(partnerHighPass + d, partnerLowPass);
    else
        moved = partnerHighPass - d < kMinFrequency + 1 ? kMinFrequency : partnerHighPass - d;
    return qBound(kMinFrequency, moved, kMaxFrequency);
}

int MovedLowPass(int old, int value, int partnerLowPass, int partnerHighPass)
{
    const int d = std::abs(old - value);
    int moved = 0;
    if (old < value)
        moved = partnerLowPass + d > kMaxFrequency - 1 ? kMaxFrequency : partnerLowPass + d;
    else
        moved = qMax(partnerLowPass - d, partnerHighPass);
    return qBound(kMinFrequency, moved, kMaxFrequency);
}

int LevelFromGain(double gainDb)
{
    if (!std::isfinite(gainDb))
        return kFlatLevel;
    const double level = gainDb * 10.0 + kFlatLevel;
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
