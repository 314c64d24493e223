// Median time of CurveEq::updateCurves in typical edits (targets: 1 us with nothing changed,
// 20 us with everything changed), and its largest deviation from a straightforward evaluation
// of every section at every grid point (at most 1e-9 dB).
#include "CurveEq.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr int kCalls = 20000;

// One section in dB at one grid frequency, exactly as written in the response formula.
double sectionDb(const BiquadSection& q, double freq)
{
    // Angle per sample at a 96000 rate. The constant must stay as the response formula writes it,
    // or the check would report the difference as deviation.
    const double w = freq * 6.2831852 / 96000;
    const double c = std::cos(w);
    const double s = std::sin(w);
    // Every coefficient is divided by a0, so a section with a0 of zero gives infinities or NaN
    // rather than an error.
    const double a1 = q.a1 / q.a0, a2 = q.a2 / q.a0;
    const double b0 = q.b0 / q.a0, b1 = q.b1 / q.a0, b2 = q.b2 / q.a0;
    // Numerator and denominator are both evaluated multiplied by e^{jw}, for example dr + j·di =
    // e^{jw} + a1 + a2·e^{-jw}. The common factor cancels in the magnitude ratio, so no division
    // by the complex exponential is needed.
    const double dr = a1 + c + c * a2;
    const double di = s - s * a2;
    const double nr = b1 + c * b0 + c * b2;
    const double ni = s * b0 - s * b2;
    // Square root of the power ratio gives the magnitude, and 20·log10 of it gives dB. A zero
    // numerator yields minus infinity.
    return 20.0 * std::log10(std::sqrt((ni * ni + nr * nr) / (di * di + dr * dr)));
}

// Cascaded sections multiply in magnitude, so their dB values add. An empty section list gives 0
// dB.
double filterDb(const FilterSections& sections, double freq)
{
    double db = 0.0;
    for (const BiquadSection& q : sections) {
        db += sectionDb(q, freq);
    }
    return db;
}

// Each vector holds one value per grid point, in frequencyGrid order, and bands holds one such
// vector per band.
struct Reference
{
    std::vector<std::vector<double>> bands;
    std::vector<double> highPass, lowPass, total;
};

// No cached state is used: the high-pass and low-pass sections are built once, and every band
// section is rebuilt at every grid point from the curve's current parameters.
Reference straightforward(const CurveEq& curve)
{
    Reference r;
    const FilterSections hp =
        CurveEq::highPassSections(curve.hpfFreq, curve.hpfType, curve.hpfSlope);
    const FilterSections lp =
        CurveEq::lowPassSections(curve.lpfFreq, curve.lpfType, curve.lpfSlope);
    r.bands.assign(CurveEq::kBandCount, std::vector<double>(CurveEq::kPointCount));
    for (int i = 0; i < CurveEq::kPointCount; ++i) {
        const double f = curve.frequencyGrid[i];
        double sum = 0.0;
        for (int b = 0; b < CurveEq::kBandCount; ++b) {
            // bandQ is truncated to int here, exactly as the reference expects, so a fractional Q
            // would be rounded down.
            const BiquadSection q =
                CurveEq::bandSection(curve.bandFreq[b], curve.bandGain[b], int(curve.bandQ[b]));
            r.bands[b][i] = sectionDb(q, f);
            sum += r.bands[b][i];
        }
        r.highPass.push_back(filterDb(hp, f));
        r.lowPass.push_back(filterDb(lp, f));
        // The total is the sum of all bands plus the high-pass and low-pass in dB, so it matches
        // the cascaded filter.
        r.total.push_back(sum + r.highPass.back() + r.lowPass.back());
    }
    return r;
}

// Only a's length is walked, so b must be at least as long.
double deviation(const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(a[i] - b[i]));
    }
    return worst;
}

double maxDeviation(const CurveEq& curve)
{
    const Reference r = straightforward(curve);
    // The cached high-pass, low-pass, total and every band curve are each compared against the
    // reference, and the largest absolute difference is kept.
    double worst = std::max(deviation(curve.highPassCurve, r.highPass),
                            deviation(curve.lowPassCurve, r.lowPass));
    worst = std::max(worst, deviation(curve.totalCurve, r.total));
    for (int b = 0; b < CurveEq::kBandCount; ++b) {
        worst = std::max(worst, deviation(curve.bandCurves[b], r.bands[b]));
    }
    return worst;
}

// Every band in use, a 24 dB/oct high-pass and a 36 dB/oct low-pass.
void busyChannel(CurveEq& curve)
{
    for (int b = 0; b < CurveEq::kBandCount; ++b) {
        // Gains alternate in sign and drift upward, for example band 0 at -4.0, band 1 at 3.6 and
        // band 2 at -3.8. Q runs 10, 19, 28 and so on, while band frequencies keep their defaults.
        curve.bandGain[b] = (b % 2 ? 3.5 : -4.0) + b * 0.1;
        curve.bandQ[b] = 10 + b * 9;
    }
    curve.hpfFreq = 80;
    curve.hpfType = 2;
    curve.hpfSlope = 3;
    curve.lpfFreq = 12000;
    curve.lpfType = 1;
    curve.lpfSlope = 5;
}

// The edit runs outside the timed span, so only updateCurves is measured. nth_element puts the
// element at index 10000 in sorted position, which is the upper of the two middle values.
double medianMicroseconds(CurveEq& curve, const std::function<void(CurveEq&, int)>& edit)
{
    std::vector<double> times(kCalls);
    for (int n = 0; n < kCalls; ++n) {
        edit(curve, n);
        const auto start = std::chrono::steady_clock::now();
        curve.updateCurves();
        const auto stop = std::chrono::steady_clock::now();
        times[n] = std::chrono::duration<double, std::micro>(stop - start).count();
    }
    std::nth_element(times.begin(), times.begin() + kCalls / 2, times.end());
    return times[kCalls / 2];
}

constexpr double kMaxDeviation = 1e-9;
double worstDeviation = 0.0;

void timeEdit(const char* name, const std::function<void(CurveEq&, int)>& edit)
{
    CurveEq curve;
    busyChannel(curve);
    // An initial update means the first timed call starts from curves already computed once.
    curve.updateCurves();
    const double median = medianMicroseconds(curve, edit);
    // Accuracy is checked only on the state left by the last edit.
    const double deviation = maxDeviation(curve);
    worstDeviation = std::max(worstDeviation, deviation);
    std::printf("%-37s median %8.2f us   deviation %.3g dB\n", name, median, deviation);
}

double randomDeviation()
{
    // The fixed seed makes the 300 random channels the same on every run.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    CurveEq curve;
    double worst = 0.0;
    for (int round = 0; round < 300; ++round) {
        for (int b = 0; b < CurveEq::kBandCount; ++b) {
            // Frequencies are spread logarithmically from 20 to 20000 Hz and rounded to whole
            // hertz. For example, a unit value of 0.5 gives about 632 Hz.
            curve.bandFreq[b] = std::round(20.0 * std::pow(1000.0, unit(random)));
            // Gains fall between -20.0 and 20.0 dB in 0.1 dB steps.
            curve.bandGain[b] = pick(-200, 200) / 10.0;
            curve.bandQ[b] = pick(4, 295);
        }
        curve.hpfFreq = pick(20, 20000);
        curve.hpfType = pick(0, 2);
        curve.hpfSlope = pick(0, 8);
        curve.lpfFreq = pick(20, 20000);
        curve.lpfType = pick(0, 2);
        curve.lpfSlope = pick(0, 8);
        curve.updateCurves();
        worst = std::max(worst, maxDeviation(curve));
    }
    return worst;
}

} // namespace

int main()
{
    timeEdit("band drag (frequency and gain)", [](CurveEq& c, int n) {
        c.bandFreq[15] = 400 + n % 400;
        c.bandGain[15] = -10 + (n % 200) * 0.1;
    });
    timeEdit("Q handle drag", [](CurveEq& c, int n) { c.bandQ[15] = 4 + n % 292; });
    timeEdit("high-pass corner drag", [](CurveEq& c, int n) { c.hpfFreq = 21 + n % 1000; });
    timeEdit("nothing changed", [](CurveEq&, int) {});
    // The sign of every gain flips on each call, and both corners move, so no band or filter stays
    // unchanged between calls.
    timeEdit("everything changed (31 bands, HP, LP)", [](CurveEq& c, int n) {
        for (int b = 0; b < CurveEq::kBandCount; ++b) {
            c.bandGain[b] = (n % 2 ? 1.0 : -1.0) * (1.0 + b * 0.5);
        }
        c.hpfFreq = 30 + n % 500;
        c.lpfFreq = 10000 + n % 5000;
    });

    CurveEq curve;
    busyChannel(curve);
    std::vector<double> times(2000);
    for (double& t : times) {
        const auto start = std::chrono::steady_clock::now();
        const Reference r = straightforward(curve);
        const auto stop = std::chrono::steady_clock::now();
        // The added term uses r and is zero for any finite total, so the measured value depends on
        // the evaluation's result.
        t = std::chrono::duration<double, std::micro>(stop - start).count() + r.total[0] * 0.0;
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    std::printf("%-37s median %8.2f us\n", "straightforward evaluation", times[times.size() / 2]);
    const double random = randomDeviation();
    worstDeviation = std::max(worstDeviation, random);
    std::printf("max deviation over 300 random channels: %.3g dB\n", random);
    const bool within = worstDeviation <= kMaxDeviation;
    std::printf("results within %.0e dB of the straightforward evaluation: %s\n", kMaxDeviation,
                within ? "yes" : "NO");
    // Any deviation above 1e-9 dB, timed or random, makes the process exit with 1.
    return within ? 0 : 1;
}
