#pragma once

#include <array>
#include <vector>

// One digital biquad section; H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct BiquadSection
{
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;

    bool isIdentity() const
    {
        return a0 == 1.0 && a1 == 0.0 && a2 == 0.0 && b0 == 1.0 && b1 == 0.0 && b2 == 0.0;
    }
};

using FilterSections = std::array<BiquadSection, 4>;

// Magnitude response in dB of one equaliser channel (31 peaking bands, a high-pass and a
// low-pass filter) at 96 kHz on a fixed grid of 241 frequencies from 20 Hz to 20 kHz.
//
// Owners write the fields and call updateCurves(), which recomputes each curve whose fields
// changed since it was computed, or whose values differ from what was computed; a call with
// nothing changed leaves everything as it is. Field values outside the editors' ranges
// (they can arrive with a device record or a preset file) are bounded when a curve is computed,
// never in the fields: frequencies to 20..20000 Hz, gains to -20..+20 dB, Q codes to 4..295
// (a NaN takes the lower bound); a filter type outside 0..2 or a slope code outside 0..8 makes
// that filter flat (off); computeBandCurve ignores a band index outside 0..30.
class CurveEq
{
public:
    static constexpr int kBandCount = 31;
    static constexpr int kPointCount = 241;
    static constexpr int kMinFrequency = 20;
    static constexpr int kMaxFrequency = 20000;
    static constexpr double kMaxGain = 20.0;
    static constexpr int kSlopeOff = 8;

    CurveEq();

    void updateCurves();
    void computeHighPassCurve(int freq, int type, int slope);
    void computeLowPassCurve(int freq, int type, int slope);
    void computeBandCurve(double freq, double gain, int qCode, int band);
    void sumCurves();

    // The sections the curves are evaluated from, with the bounds above applied.
    static BiquadSection bandSection(double freq, double gain, int qCode);
    static FilterSections highPassSections(int freq, int type, int slope);
    static FilterSections lowPassSections(int freq, int type, int slope);

    double bandFreq[kBandCount];
    double bandQ[kBandCount];
    double bandGain[kBandCount];
    int hpfFreq = 20;
    int hpfType = 1;
    int hpfSlope = 4;
    int lpfFreq = 20000;
    int lpfType = 1;
    int lpfSlope = 4;

    std::vector<double> totalCurve;
    std::vector<double> frequencyGrid;
    std::vector<double> highPassCurve;
    std::vector<double> lowPassCurve;
    std::vector<std::vector<double>> bandCurves;

private:
    // What a partial curve was last computed from.
    struct BandInputs
    {
        double freq = 0.0;
        double gain = 0.0;
        int qCode = -1;
        bool operator==(const BandInputs& o) const
        {
            return freq == o.freq && gain == o.gain && qCode == o.qCode;
        }
    };
    struct FilterInputs
    {
        int freq = -1;
        int type = -1;
        int slope = -1;
        bool operator==(const FilterInputs& o) const
        {
            return freq == o.freq && type == o.type && slope == o.slope;
        }
    };
    // Rows of m_computed: the bands, then the high-pass, the low-pass and the total curve.
    static constexpr int kHighPassRow = kBandCount;
    static constexpr int kLowPassRow = kBandCount + 1;
    static constexpr int kTotalRow = kBandCount + 2;

    // flat: the curve is 0 dB at every point.
    void keep(int row, const std::vector<double>& curve, bool flat);
    bool unchangedSince(int row, const std::vector<double>& curve) const;

    BandInputs m_bandInputs[kBandCount];
    FilterInputs m_highPassInputs;
    FilterInputs m_lowPassInputs;
    // The total of the partial curves as they are: false once one is computed alone.
    bool m_totalCurrent = false;
    // Every curve as it was computed, to find curves written from outside: flat rows are
    // only marked, the others copied (the copies are made on the first one that is not flat).
    bool m_flat[kTotalRow + 1] = {};
    std::vector<double> m_computed;
};
