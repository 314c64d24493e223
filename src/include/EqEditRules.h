#pragma once

#include "CurveDrag.h"
#include "RecordRanges.h"

#include <QList>
#include <QPair>
#include <QString>

class CurveEq;
struct output;

// The rules the main window's equaliser, crossover and curve editors follow, without widgets.
namespace EqEditRules {

constexpr int kFlatLevel = 600;
constexpr double kMaxGainDb = 20.0;

// The band fields a linked edit moves, each with its range.
enum class BandField
{
    Frequency,
    QCode,
    Level
};

// The range the window shows the field in.
RecordRanges::Bounds range(BandField field);
int bounded(BandField field, int value);

// The other member of every pair that holds channel, in list order.
QList<int> PartnersOf(const QList<QPair<int, int>>& pairs, int channel);

// A partner's band field moved by the edited box's difference |old - value|, kept in range.
int MovedBandValue(BandField field, int old, int value, int partnerValue);

// A partner's high-pass moved by |old - value|: rising it stops at the partner's low-pass,
// falling it stops at the lowest corner (20 Hz).
int MovedHighPass(int old, int value, int partnerHighPass, int partnerLowPass);
// A partner's low-pass moved by |old - value|: rising it stops at the highest corner
// (20000 Hz), falling it stops at the partner's high-pass.
int MovedLowPass(int old, int value, int partnerLowPass, int partnerHighPass);

// The device level of a gain in dB, truncated; values a hair below a whole level (from the
// division that made the dB value) count as that level.
int LevelFromGain(double gainDb);
double GainFromLevel(int level);

// The Q code a handle dragged to pixel x gives, the band point at pixel px with text width w.
int HandleQCode(bool leftHandle, double px, double x, double textWidth);

using CurveDrag::BandLabelText;
using CurveDrag::BandLabelX;
using CurveDrag::BandLabelY;
// The label of the "H" or "L" corner.
double CornerLabelX(int cornerFreq);
QString CornerLabelText(int cornerFreq);

// The curve's bands and crossover from an output record as the window shows it, gains in
// dB; no recomputation.
void LoadCurve(CurveEq& curve, const output& record);

} // namespace EqEditRules
