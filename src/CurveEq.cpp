/*
 * Computes the dB magnitude response of a high-pass, a low-pass and kBandCount peaking bands over
 * a fixed grid of frequencies, with their sum in totalCurve. Each part becomes up to four biquad
 * sections built from the tables below. evaluateSections multiplies their squared numerator and
 * denominator magnitudes at precomputed grid angles and takes one logarithm per point.
 * updateCurves is the entry point: it recomputes a part only when its inputs changed or its curve
 * vector was altered, then resums. keep and unchangedSince share m_flat and m_computed, which
 * record flat rows and hold a copy of each non-flat curve.
 */
#include "CurveEq.h"

#include "LabelTables.h"
#include "QValueTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The point loops are built for the vector units of newer processors as well; the loader
// picks the build the processor runs.
#if defined(__x86_64__) && defined(__ELF__)
#define DSP_VECTOR_CLONES                                                                          \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define DSP_VECTOR_CLONES
#endif

// Default frequencies are indexed by band and the section tables by slope code, so both counts
// must agree with the label tables.
static_assert(kEqBandCount == CurveEq::kBandCount, "one default frequency per band");
static_assert(kSlopeOff == CurveEq::kSlopeOff, "one code for a filter that is off");

namespace {

// Corner and centre frequencies in Hz to normalised angle at 96 kHz.
constexpr double kAnglePerHertz = 6.544985e-5;
constexpr double kTwoPi = 6.2831852; // as the grid angles are defined
constexpr double kSampleRate = 96000.0;
// 10 / ln(10): 20 log10(sqrt(r)) == kDecibelsPerLn * ln(r).
constexpr double kDecibelsPerLn = 4.3429448190325182765;
// Replaces an a0 of exactly zero, so that normalising a section never divides by zero.
constexpr double kZeroGuard = 1e-10;

// Indexes the second dimension of kSectionParams; Bessel also selects the divisor tables.
enum FilterType
{
    LinkwitzRiley = 0,
    Bessel = 1,
    Butterworth = 2,
    FilterTypeCount = 3
};
// Slope codes 0..7 have sections; 8 is off.
constexpr int kSectionSlopeCount = CurveEq::kSlopeOff;

// Single-precision grid values, held as doubles.
constexpr float kFrequencyGrid[CurveEq::kPointCount] = {
    20.0f,    20.3f,    20.9f,    21.5f,    22.1f,    22.7f,    23.4f,    24.1f,    24.8f,
    25.5f,    26.3f,    27.0f,    27.8f,    28.7f,    29.5f,    30.4f,    31.3f,    32.2f,
    33.1f,    34.1f,    35.1f,    36.1f,    37.2f,    38.3f,    39.4f,    40.5f,    41.7f,
    42.9f,    44.2f,    45.5f,    46.8f,    48.2f,    49.6f,    51.1f,    52.6f,    54.1f,
    55.7f,    57.3f,    59.0f,    60.7f,    62.5f,    64.3f,    66.2f,    68.2f,    70.2f,
    72.2f,    74.3f,    76.5f,    78.7f,    81.1f,    83.4f,    85.9f,    88.4f,    91.0f,
    93.6f,    96.4f,    99.2f,    102.0f,   105.0f,   108.0f,   111.0f,   115.0f,   118.0f,
    121.0f,   125.0f,   129.0f,   132.0f,   136.0f,   140.0f,   144.0f,   149.0f,   153.0f,
    158.0f,   162.0f,   167.0f,   172.0f,   179.0f,   182.0f,   187.0f,   193.0f,   198.0f,
    204.0f,   210.0f,   216.0f,   223.0f,   229.0f,   236.0f,   243.0f,   250.0f,   257.0f,
    265.0f,   273.0f,   281.0f,   289.0f,   297.0f,   306.0f,   315.0f,   324.0f,   334.0f,
    344.0f,   354.0f,   364.0f,   375.0f,   386.0f,   397.0f,   409.0f,   420.0f,   433.0f,
    445.0f,   459.0f,   472.0f,   486.0f,   500.0f,   515.0f,   530.0f,   545.0f,   561.0f,
    578.0f,   595.0f,   612.0f,   630.0f,   648.0f,   667.0f,   687.0f,   707.0f,   728.0f,
    749.0f,   771.0f,   794.0f,   817.0f,   841.0f,   866.0f,   891.0f,   917.0f,   944.0f,
    972.0f,   1000.0f,  1030.0f,  1060.0f,  1090.0f,  1123.0f,  1155.0f,  1190.0f,  1224.0f,
    1260.0f,  1297.0f,  1335.0f,  1374.0f,  1414.0f,  1456.0f,  1498.0f,  1542.0f,  1587.0f,
    1634.0f,  1682.0f,  1731.0f,  1782.0f,  1834.0f,  1888.0f,  1943.0f,  2000.0f,  2059.0f,
    2119.0f,  2181.0f,  2245.0f,  2311.0f,  2378.0f,  2448.0f,  2520.0f,  2594.0f,  2670.0f,
    2748.0f,  2828.0f,  2911.0f,  2997.0f,  3084.0f,  3175.0f,  3268.0f,  3364.0f,  3462.0f,
    3564.0f,  3668.0f,  3776.0f,  3886.0f,  4000.0f,  4117.0f,  4238.0f,  4362.0f,  4490.0f,
    4621.0f,  4757.0f,  4896.0f,  5000.0f,  5187.0f,  5339.0f,  5496.0f,  5657.0f,  5823.0f,
    5993.0f,  6169.0f,  6350.0f,  6536.0f,  6727.0f,  6924.0f,  7127.0f,  7336.0f,  7551.0f,
    7772.0f,  8000.0f,  8234.0f,  8476.0f,  8724.0f,  8980.0f,  9243.0f,  9514.0f,  9792.0f,
    10079.0f, 10374.0f, 10679.0f, 10992.0f, 11314.0f, 11645.0f, 11987.0f, 12338.0f, 12699.0f,
    13071.0f, 13454.0f, 13849.0f, 14254.0f, 14672.0f, 15102.0f, 15545.0f, 16000.0f, 16469.0f,
    16951.0f, 17448.0f, 17959.0f, 18486.0f, 19027.0f, 19585.0f, 20000.0f,
};

// Section parameters P0..P3 by slope code and filter type.
constexpr double kSectionParams[kSectionSlopeCount][FilterTypeCount][4] = {
    {{1}, {1}, {1}},
    {{1}, {0.70422535}, {0.70422535}},
    {{1, 0.70422535211}, {0.756, 0.72463768}, {1, 0.5}},
    {{0.70422535211, 0.70422535211}, {0.96153846, 0.61728395}, {0.92592593, 0.38167939}},
    {{1, 0.62, 0.62}, {0.6656, 0.8928571428, 0.54347826}, {1, 0.8064616129, 0.3086417953}},
    {{1, 0.5, 0.5},
     {0.980392156, 0.819672131, 0.490196},
     {0.96153846, 0.70422535211, 0.2590673575}},
    {{1, 0.453134315, 0.92592592593, 0.453134315},
     {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
     {1, 0.90909090909, 0.625, 0.2222222222}},
    {{0.92592592593, 0.373134315, 0.92592592593, 0.373134315},
     {0.98039216, 0.89285714, 0.70422535, 0.40650406},
     {0.98039216, 0.83333333, 0.55555556, 0.1953125}},
};

// Corner divisor of the Bessel high-pass by slope code; 0 = none.
constexpr double kBesselHighPassDivisor[kSectionSlopeCount] = {
    0,          1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442, 1.5554981442, 1.5554981442,
    1.679120141};

// Section j uses b[j] and c[j]; a b[j] of 0 leaves that slot as a default section.
struct BesselLowPass
{
    double divisor; // 0 = none
    double b[4];
    double c[4];
};

// Bessel low-pass by slope code 1..7 (index 0 unused).
constexpr BesselLowPass kBesselLowPass[kSectionSlopeCount] = {
    {0, {}, {}},
    {1.3616541287, {1}, {0.3333333333}},
    {1.75567236868, {0.5693712514, 0.430628846}, {0.154812441, 0}},
    {2.1139176749, {0.369, 0.6278294896}, {0.087858766, 0.109408}},
    {0, {0.6656, 1.1402, 0.6216}, {0, 0.4128, 0.3245}},
    {0, {1.2217, 0.9686, 0.5131}, {0.3887, 0.3505, 0.2756}},
    {0, {0.5937, 1.0944, 0.8304, 0.4332}, {0, 0.3395, 0.3011, 0.2381}},
    {3.17961723751,
     {0.117235677, 0.226516664, 0.3067559, 0.3494916166},
     {0.02064747, 0.0259273886, 0.0294683265, 0.031272257}},
};

// Point loops run over a multiple of eight points (the last one repeated), so that they
// vectorise whole at any vector width.
constexpr int kPaddedCount = (CurveEq::kPointCount + 7) / 8 * 8;

// cos and sin of every grid angle, computed once.
struct GridTrig
{
    // Entries past the last grid point repeat it, so padded lanes hold finite values that are
    // dropped later.
    double c[kPaddedCount];
    double s[kPaddedCount];

    GridTrig()
    {
        for (int i = 0; i < kPaddedCount; ++i) {
            const int point = std::min(i, CurveEq::kPointCount - 1);
            // Example: 1000 Hz gives 1000 * 6.2831852 / 96000, about 0.06545 rad.
            const double w = static_cast<double>(kFrequencyGrid[point]) * kTwoPi / kSampleRate;
            c[i] = std::cos(w);
            s[i] = std::sin(w);
        }
    }
};

const GridTrig& gridTrig()
{
    // A function-local static, built on first use; C++ makes that initialisation thread-safe.
    static const GridTrig trig;
    return trig;
}

// A NaN takes the lower bound.
double bounded(double v, double lo, double hi)
{
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

double guarded(double a0)
{
    return a0 == 0.0 ? kZeroGuard : a0;
}

// Known type and slope codes 0..7; slope code 8 is off.
bool hasSections(int type, int slope)
{
    // Slope code 8 and unknown types return false, so the callers return default sections and the
    // curve is flat.
    return type >= 0 && type < FilterTypeCount && slope >= 0 && slope < kSectionSlopeCount;
}

// Slope codes 0, 2, 4, 6 (6, 18, 30, 42 dB/oct) have a first-order section.
bool hasFirstOrderSection(int slope)
{
    return slope % 2 == 0;
}

double cornerAngle(int freq, double divisor)
{
    // Example: a Bessel high-pass at 1000 Hz with slope code 1 has its corner at 1000 / 1.2683,
    // about 788 Hz.
    return (divisor != 0.0 ? freq / divisor : freq) * kAnglePerHertz;
}

BiquadSection secondOrderSection(double p, double w0, bool highPass)
{
    BiquadSection q;
    // Table rows leave unused parameters at zero, so those slots come back as default sections;
    // slope code 0, for instance, has only P0.
    if (p == 0.0) {
        return q;
    }
    const double cosW0 = std::cos(w0);
    const double pSin = p * std::sin(w0);
    // The denominator is 1 + p sin w0, -2 cos w0, 1 - p sin w0. The numerator is a double zero at
    // 0 Hz for a high-pass and at the Nyquist angle for a low-pass.
    q.a0 = guarded(pSin + 1.0);
    q.a1 = -2.0 * cosW0;
    q.a2 = 1.0 - pSin;
    if (highPass) {
        q.b0 = q.b2 = (1.0 + cosW0) / 2.0;
        q.b1 = -(1.0 + cosW0);
    } else {
        q.b0 = q.b2 = (1.0 - cosW0) / 2.0;
        q.b1 = 1.0 - cosW0;
    }
    return q;
}

BiquadSection firstOrderSection(double p, double w0, bool highPass)
{
    // First-order bilinear section with t = tan(w0/2); zeroing a2 and b2 drops the quadratic
    // terms. The low-pass zero lies at the Nyquist angle and the high-pass zero at 0 Hz.
    const double t = std::tan(w0 / 2.0);
    BiquadSection q;
    q.a2 = 0.0;
    q.b2 = 0.0;
    if (highPass) {
        q.a0 = guarded(p * t + 1.0);
        q.a1 = p * t - 1.0;
        q.b0 = 1.0;
        q.b1 = -1.0;
    } else {
        q.a0 = guarded(p + t);
        q.a1 = t - p;
        q.b0 = t;
        q.b1 = t;
    }
    return q;
}

FilterSections tableSections(int freq, int type, int slope, bool highPass)
{
    // Only the Bessel high-pass moves its corner by a divisor; every other case uses freq itself.
    const double divisor = highPass && type == Bessel ? kBesselHighPassDivisor[slope] : 0.0;
    const double w0 = cornerAngle(freq, divisor);
    const double* p = kSectionParams[slope][type];
    FilterSections sections;
    for (int j = 0; j < 4; ++j) {
        sections[j] = secondOrderSection(p[j], w0, highPass);
    }
    // For even slope codes slot 0 is rebuilt as first-order with the same P0, making the order
    // odd. Butterworth code 2, for example, gives a first-order section with P 1 and a
    // second-order one with P 0.5.
    if (hasFirstOrderSection(slope)) {
        sections[0] = firstOrderSection(p[0], w0, highPass);
    }
    return sections;
}

FilterSections besselLowPassSections(int freq, int slope)
{
    const BesselLowPass& row = kBesselLowPass[slope];
    // A divisor of 0, as for codes 4 to 6, leaves the corner at freq.
    const double k = std::tan(cornerAngle(freq, row.divisor) / 2.0);
    const double kk = k * k;
    FilterSections sections;
    for (int j = 0; j < 4; ++j) {
        // A b of 0 skips the slot and leaves a default section: code 1 fills only slot 0, and code
        // 4 fills slots 0 to 2.
        if (row.b[j] == 0.0) {
            continue;
        }
        BiquadSection& q = sections[j];
        // The numerator k², 2k², k² puts a double zero at the Nyquist angle. At 0 Hz the
        // coefficients sum to 4k² above and below, so each slot passes 0 Hz at unity gain.
        q.a0 = row.b[j] * k + kk + row.c[j];
        q.a1 = 2.0 * kk - 2.0 * row.c[j];
        q.a2 = kk - row.b[j] * k + row.c[j];
        q.b0 = kk;
        q.b1 = 2.0 * kk;
        q.b2 = kk;
    }
    return sections;
}

// A section with every coefficient divided by a0.
struct NormalisedSection
{
    // These defaults form the identity section: both powers come out as 1 at every angle.
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;

    NormalisedSection() = default;
    // Dividing by a0 makes the leading denominator coefficient 1, which denominatorPower assumes.
    explicit NormalisedSection(const BiquadSection& q)
        : a1(q.a1 / q.a0), a2(q.a2 / q.a0), b0(q.b0 / q.a0), b1(q.b1 / q.a0), b2(q.b2 / q.a0)
    {
    }

    // |numerator|^2 and |denominator|^2 at the angle whose cosine and sine are c and s.
    double numeratorPower(double c, double s) const
    {
        // This is the squared magnitude of b0·e^{jw} + b1 + b2·e^{-jw}, the numerator at angle w
        // times e^{jw}, a factor of magnitude 1, so one cos and sin pair is enough.
        const double nr = b1 + c * b0 + c * b2;
        const double ni = s * b0 - s * b2;
        return ni * ni + nr * nr;
    }
    double denominatorPower(double c, double s) const
    {
        // The same form with the normalised leading 1 in place of b0 and a1, a2 in place of b1,
        // b2.
        const double dr = a1 + c + c * a2;
        const double di = s - s * a2;
        return di * di + dr * dr;
    }
};

template <typename To, typename From> To bitsAs(From value)
{
    // memcpy is the defined way to reuse the bits of a value as another type of equal size.
    static_assert(sizeof(To) == sizeof(From), "same size");
    To to;
    std::memcpy(&to, &value, sizeof(To));
    return to;
}

// 10 log10(n / d) for each pair of positive, normal and finite values, in a loop without
// calls that vectorises. With n = 2^a p and d = 2^b q (p, q in [1, 2), one of them halved so
// that p / q lies in [1/sqrt 2, sqrt 2)), ln(n / d) = (a - b) ln 2 + 2 atanh(f) with
// f = (p - q) / (p + q), |f| <= 0.1716, whose series to f^15 is exact to 1e-12 dB.
inline void decibelRatios(const double* n, const double* d, double* out)
{
    constexpr uint64_t kMantissa = 0x000fffffffffffffULL;
    constexpr uint64_t kOne = 0x3ff0000000000000ULL;
    // A biased exponent e as the double 2^52 + e.
    constexpr uint64_t kExponentAsDouble = 0x4330000000000000ULL;
    constexpr double kSqrtTwo = 1.4142135623730951;
    constexpr double kLn2 = 0.69314718055994530942;
    for (int i = 0; i < kPaddedCount; ++i) {
        const uint64_t nBits = bitsAs<uint64_t>(n[i]);
        const uint64_t dBits = bitsAs<uint64_t>(d[i]);
        // Keeping the 52 fraction bits and setting the exponent of 1.0 gives p and q in [1, 2).
        double p = bitsAs<double>((nBits & kMantissa) | kOne);
        double q = bitsAs<double>((dBits & kMantissa) | kOne);
        // After the shift only the biased exponent is left, as the sign bit is 0 for positive
        // input. Each exponent sits in the low bits of 2^52, so the difference is exactly a - b
        // and the biases cancel.
        double k = bitsAs<double>((nBits >> 52) | kExponentAsDouble) -
                   bitsAs<double>((dBits >> 52) | kExponentAsDouble);
        // Example: n = 3, d = 1 give p = 1.5, q = 1, k = 1. p exceeds q√2, so p becomes 0.75 and k
        // 2, with f = -1/7; then 2 ln 2 + 2 atanh(-1/7) = ln 3, or 4.771 dB.
        const bool high = p > q * kSqrtTwo;
        const bool low = p * kSqrtTwo < q;
        p = high ? p * 0.5 : p;
        q = low ? q * 0.5 : q;
        k += high ? 1.0 : 0.0;
        k -= low ? 1.0 : 0.0;
        const double f = (p - q) / (p + q);
        const double s = f * f;
        // 1 + s/3 + s^2/5 + ... + s^7/15, in pairs of terms (Estrin's scheme: short chains of
        // dependent operations).
        const double s2 = s * s;
        const double series =
            (1.0 + s * (1.0 / 3)) + s2 * (1.0 / 5 + s * (1.0 / 7)) +
            s2 * s2 * ((1.0 / 9 + s * (1.0 / 11)) + s2 * (1.0 / 13 + s * (1.0 / 15)));
        // n and d are squared magnitudes, so kDecibelsPerLn · ln(n/d) is 10 log10 of the power
        // ratio, the gain in dB.
        out[i] = kDecibelsPerLn * (k * kLn2 + 2.0 * f * series);
    }
}

// Fills curve with the summed dB response of the sections, from the products of their
// numerator and denominator powers; identity sections add exactly 0 dB. True when every
// section is one, and the curve is flat.
DSP_VECTOR_CLONES bool evaluateSections(const BiquadSection* sections, int count,
                                        std::vector<double>& curve)
{
    const GridTrig& trig = gridTrig();
    double numerator[kPaddedCount];
    double denominator[kPaddedCount];
    // The products start at 1, so the first section's powers enter unchanged.
    std::fill(numerator, numerator + kPaddedCount, 1.0);
    std::fill(denominator, denominator + kPaddedCount, 1.0);
    bool flat = true;
    for (int j = 0; j < count; ++j) {
        // Skipping identity sections means unused slots of a filter cost no work.
        if (sections[j].isIdentity()) {
            continue;
        }
        const NormalisedSection q(sections[j]);
        for (int i = 0; i < kPaddedCount; ++i) {
            numerator[i] *= q.numeratorPower(trig.c[i], trig.s[i]);
            denominator[i] *= q.denominatorPower(trig.c[i], trig.s[i]);
        }
        flat = false;
    }
    // With no section applied the curve is set to exact zeros without the logarithm, and keep then
    // stores no copy for the row.
    if (flat) {
        std::fill(curve.begin(), curve.end(), 0.0);
        return true;
    }
    // Both stay positive, normal and finite: the fields are bounded before the sections are
    // built, no section has a pole or a zero on a grid angle, and four sections span less
    // than 600 dB.
    double decibels[kPaddedCount];
    decibelRatios(numerator, denominator, decibels);
    // Only kPointCount values are copied and the padding is dropped, so curve must hold at least
    // kPointCount values.
    std::copy(decibels, decibels + CurveEq::kPointCount, curve.begin());
    return false;
}

// total = the sum of the parts, point by point, in their order: the first kPointCount - 1
// points in loops that vectorise, then the last one.
DSP_VECTOR_CLONES void sumParts(const std::vector<double>* const* parts, int count, double* total)
{
    // parts[0] is read without a check, so count must be at least 1.
    constexpr int last = CurveEq::kPointCount - 1;
    double sum[last];
    std::copy_n(parts[0]->data(), last, sum);
    for (int p = 1; p < count; ++p) {
        const double* values = parts[p]->data();
        for (int i = 0; i < last; ++i) {
            sum[i] += values[i];
        }
    }
    std::copy_n(sum, last, total);
    total[last] = (*parts[0])[last];
    for (int p = 1; p < count; ++p) {
        total[last] += (*parts[p])[last];
    }
}

} // namespace

CurveEq::CurveEq()
    : totalCurve(kPointCount), frequencyGrid(kFrequencyGrid, kFrequencyGrid + kPointCount),
      highPassCurve(kPointCount), lowPassCurve(kPointCount),
      bandCurves(kBandCount, std::vector<double>(kPointCount))
{
    // Gain 0 makes bandSection return a default section, so each band starts flat.
    for (int b = 0; b < kBandCount; ++b) {
        bandFreq[b] = g_defaultEqFrequencies[b];
        bandQ[b] = 10;
        bandGain[b] = 0;
    }
    // The curves are already sized, so updateCurves can fill them and the kept copies.
    updateCurves();
}

void CurveEq::updateCurves()
{
    // A part is recomputed when its inputs differ from those of its last computation, or when its
    // curve no longer holds exactly the values kept for it, for example after other code wrote
    // into it.
    bool computed = false;
    if (!(m_highPassInputs == FilterInputs{hpfFreq, hpfType, hpfSlope}) ||
        !unchangedSince(kHighPassRow, highPassCurve)) {
        computeHighPassCurve(hpfFreq, hpfType, hpfSlope);
        computed = true;
    }
    if (!(m_lowPassInputs == FilterInputs{lpfFreq, lpfType, lpfSlope}) ||
        !unchangedSince(kLowPassRow, lowPassCurve)) {
        computeLowPassCurve(lpfFreq, lpfType, lpfSlope);
        computed = true;
    }
    for (int b = 0; b < kBandCount; ++b) {
        // Q is bounded to the code range, where a NaN becomes kQCodeMin, and any fraction is
        // dropped before it is compared with the stored inputs.
        const int qCode = static_cast<int>(bounded(bandQ[b], kQCodeMin, kQCodeMax));
        if (!(m_bandInputs[b] == BandInputs{bandFreq[b], bandGain[b], qCode}) ||
            !unchangedSince(b, bandCurves[b])) {
            computeBandCurve(bandFreq[b], bandGain[b], qCode, b);
            computed = true;
        }
    }
    // The total is resummed after any part changed, when a compute marked it stale, or when
    // totalCurve itself was altered.
    if (computed || !m_totalCurrent || !unchangedSince(kTotalRow, totalCurve)) {
        sumCurves();
    }
}

void CurveEq::keep(int row, const std::vector<double>& curve, bool flat)
{
    // m_flat is set even when no copy is kept, since a flat row is checked against zeros.
    m_flat[row] = flat;
    if (flat) {
        return;
    }
    // The buffer is made on the first non-flat row and holds kTotalRow + 1 rows of kPointCount
    // values, addressed by band index, kHighPassRow, kLowPassRow and kTotalRow.
    if (m_computed.empty()) {
        m_computed.resize(size_t(kTotalRow + 1) * kPointCount);
    }
    std::copy_n(curve.begin(), kPointCount, m_computed.begin() + row * kPointCount);
}

bool CurveEq::unchangedSince(int row, const std::vector<double>& curve) const
{
    static const double zeros[kPointCount] = {};
    // With no buffer and a non-flat row there is nothing to compare against, so the row counts as
    // changed.
    if (!m_flat[row] && m_computed.empty()) {
        return false;
    }
    const double* computed = m_flat[row] ? zeros : m_computed.data() + row * kPointCount;
    // memcmp compares bits, so 0.0 and -0.0 differ and a NaN matches only identical NaN bits; a
    // resized curve always counts as changed.
    return int(curve.size()) == kPointCount &&
           std::memcmp(curve.data(), computed, kPointCount * sizeof(double)) == 0;
}

void CurveEq::computeHighPassCurve(int freq, int type, int slope)
{
    const FilterSections sections = highPassSections(freq, type, slope);
    keep(kHighPassRow, highPassCurve,
         evaluateSections(sections.data(), int(sections.size()), highPassCurve));
    // The raw inputs are recorded, not the clamped ones, because updateCurves compares the raw
    // fields.
    m_highPassInputs = {freq, type, slope};
    // The total no longer matches the parts until sumCurves runs.
    m_totalCurrent = false;
}

void CurveEq::computeLowPassCurve(int freq, int type, int slope)
{
    const FilterSections sections = lowPassSections(freq, type, slope);
    keep(kLowPassRow, lowPassCurve,
         evaluateSections(sections.data(), int(sections.size()), lowPassCurve));
    m_lowPassInputs = {freq, type, slope};
    m_totalCurrent = false;
}

void CurveEq::computeBandCurve(double freq, double gain, int qCode, int band)
{
    // An out-of-range band index is ignored.
    if (band < 0 || band >= kBandCount) {
        return;
    }
    const BiquadSection section = bandSection(freq, gain, qCode);
    keep(band, bandCurves[band], evaluateSections(&section, 1, bandCurves[band]));
    m_bandInputs[band] = {freq, gain, qCode};
    m_totalCurrent = false;
}

void CurveEq::sumCurves()
{
    // Bands come first, then high-pass and low-pass; sumParts adds in this order.
    const std::vector<double>* parts[kBandCount + 2];
    for (int b = 0; b < kBandCount; ++b) {
        parts[b] = &bandCurves[b];
    }
    parts[kBandCount] = &highPassCurve;
    parts[kBandCount + 1] = &lowPassCurve;
    sumParts(parts, kBandCount + 2, totalCurve.data());
    // The total is flat only when every part row is flat; then every part is zeros, so the sum is
    // too, and no copy is kept.
    keep(kTotalRow, totalCurve, std::all_of(m_flat, m_flat + kTotalRow, [](bool f) { return f; }));
    m_totalCurrent = true;
}

BiquadSection CurveEq::bandSection(double freq, double gain, int qCode)
{
    BiquadSection q;
    // bounded turns a NaN gain into -kMaxGain; exactly 0 dB returns a default section.
    const double g = bounded(gain, -kMaxGain, kMaxGain);
    if (g == 0.0) {
        return q;
    }
    // The Q table is read in reverse: the highest code reads entry 0, and each lower code reads
    // one entry further on.
    const double t = g_qValueTable[kQCodeMax - clampQCode(qCode)];
    const double w0 = bounded(freq, kMinFrequency, kMaxFrequency) * kAnglePerHertz;
    // a = 10^(g/40); for g = 6 dB, a is about 1.413.
    const double a = std::pow(10.0, g / 40.0);
    const double sinW0 = std::sin(w0);
    // At w0 the gain is (alpha·a)/(alpha/a) = a², which is g dB, so the band rises or dips by
    // exactly its gain at its centre.
    const double alpha = sinW0 * std::sinh(0.25 * 0.69314718 * t * w0 / sinW0);
    const double a0 = 1.0 + alpha / a;
    // The coefficients are divided by a0 here, and q.a0 keeps its default value.
    q.b0 = (1.0 + alpha * a) / a0;
    q.b1 = q.a1 = -2.0 * std::cos(w0) / a0;
    q.b2 = (1.0 - alpha * a) / a0;
    q.a2 = (1.0 - alpha / a) / a0;
    return q;
}

FilterSections CurveEq::highPassSections(int freq, int type, int slope)
{
    const int f = std::clamp(freq, kMinFrequency, kMaxFrequency);
    // At the lowest frequency the high-pass is off: default sections and a flat curve.
    if (f == kMinFrequency || !hasSections(type, slope)) {
        return {};
    }
    return tableSections(f, type, slope, true);
}

FilterSections CurveEq::lowPassSections(int freq, int type, int slope)
{
    const int f = std::clamp(freq, kMinFrequency, kMaxFrequency);
    // At the highest frequency the low-pass is off in the same way.
    if (f == kMaxFrequency || !hasSections(type, slope)) {
        return {};
    }
    // Bessel with slope codes 1 to 7 uses its own low-pass table; slope code 0 and the other types
    // use the shared section table.
    if (type == Bessel && slope >= 1) {
        return besselLowPassSections(f, slope);
    }
    return tableSections(f, type, slope, false);
}
