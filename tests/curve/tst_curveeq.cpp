/*
 * Checks CurveEq, which fills a fixed frequency grid with dB responses for each EQ band, a
 * high-pass filter, a low-pass filter and their sum. The tests set the public fields, or call one
 * compute method directly, and then read the curve vectors. updateCurves recomputes every curve
 * and the total, while each single compute method writes only its own vector. Expected values come
 * from known corner attenuations, from consistency checks (sum, rewrite, clamping) and from an
 * independent complex evaluation of the biquad sections CurveEq exposes.
 */
#include "CurveEq.h"
#include "LabelTables.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace {

// Index of the 1000 Hz point in frequencyGrid, as constructorStartsFlat asserts; 2000 Hz lies 24
// indices further on, at 160.
constexpr int kGrid1000Hz = 136;

// Selects which of CurveEq's two cut filters a helper reads or writes; the values 0 and 1 also
// index the row-name array in cornerValueAt1000Hz_data.
enum Filter
{
    HighPass,
    LowPass
};

// Binding references to the chosen filter's fields lets one body set either filter. Nothing is
// recomputed until updateCurves or a compute method runs.
void setFilter(CurveEq& curve, Filter filter, int freq, int type, int slope)
{
    int& f = filter == HighPass ? curve.hpfFreq : curve.lpfFreq;
    int& t = filter == HighPass ? curve.hpfType : curve.lpfType;
    int& s = filter == HighPass ? curve.hpfSlope : curve.lpfSlope;
    f = freq;
    t = type;
    s = slope;
}

const std::vector<double>& filterCurve(const CurveEq& curve, Filter filter)
{
    return filter == HighPass ? curve.highPassCurve : curve.lowPassCurve;
}

// Compares with 0.0 exactly, so a curve with any residue, however small, counts as not flat.
bool isFlat(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; });
}

bool isFinite(const std::vector<double>& values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// dB response of the sections by direct complex evaluation of H(e^jw).
double complexResponse(const BiquadSection* sections, int count, double freq)
{
    // w is 2π·freq/96000 radians per sample, so 1000 Hz gives w ≈ 0.0654. z1 and z2 are e^-jw and
    // e^-2jw.
    const double w = freq * 6.2831852 / 96000;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    double db = 0.0;
    // Cascaded sections multiply, so their magnitudes add in dB. Each section is the ratio of its
    // numerator and denominator polynomials in z^-1.
    for (int j = 0; j < count; ++j) {
        const BiquadSection& q = sections[j];
        const std::complex<double> h =
            (q.b0 + q.b1 * z1 + q.b2 * z2) / (q.a0 + q.a1 * z1 + q.a2 * z2);
        db += 20.0 * std::log10(std::abs(h));
    }
    return db;
}

// Largest absolute dB gap between a stored curve and the direct evaluation over kPointCount grid
// points; both vectors need at least that many entries.
double maxDeviation(const std::vector<double>& curve, const std::vector<double>& grid,
                    const BiquadSection* sections, int count)
{
    double worst = 0.0;
    for (int i = 0; i < CurveEq::kPointCount; ++i) {
        worst = std::max(worst, std::abs(curve[i] - complexResponse(sections, count, grid[i])));
    }
    return worst;
}

} // namespace

class TestCurveEq : public QObject
{
    Q_OBJECT

private slots:
    void constructorStartsFlat();
    void cornerValueAt1000Hz_data();
    void cornerValueAt1000Hz();
    void flatFilters_data();
    void flatFilters();
    void firstOrderIgnoresType();
    void bandPeakIsItsGain();
    void higherQCodeIsWider();
    void totalIsSumOfPartsAfterUpdateOnly();
    void updateOverwritesEveryCurve();
    void matchesComplexEvaluation();
    void hostileFieldsStayFinite_data();
    void hostileFieldsStayFinite();
    void outOfRangeValuesAreBounded();
};

void TestCurveEq::constructorStartsFlat()
{
    // A fresh object has a 20 Hz to 20 kHz grid, the default band frequencies, Q code 10, both
    // filters parked at the grid edges and every curve at zero.
    const CurveEq curve;
    QCOMPARE(int(curve.frequencyGrid.size()), CurveEq::kPointCount);
    QCOMPARE(curve.frequencyGrid.front(), 20.0);
    // The second point matches 20.3 as rounded to float, not the double 20.3.
    QCOMPARE(curve.frequencyGrid[1], double(20.3f));
    QCOMPARE(curve.frequencyGrid[kGrid1000Hz], 1000.0);
    QCOMPARE(curve.frequencyGrid.back(), 20000.0);
    QVERIFY(std::is_sorted(curve.frequencyGrid.begin(), curve.frequencyGrid.end()));
    for (int b = 0; b < CurveEq::kBandCount; ++b) {
        QCOMPARE(curve.bandFreq[b], g_defaultEqFrequencies[b]);
        QCOMPARE(curve.bandQ[b], 10.0);
        QVERIFY(isFlat(curve.bandCurves[b]));
    }
    QCOMPARE(curve.hpfFreq, 20);
    QCOMPARE(curve.lpfFreq, 20000);
    QVERIFY(isFlat(curve.highPassCurve));
    QVERIFY(isFlat(curve.lowPassCurve));
    QVERIFY(isFlat(curve.totalCurve));
}

void TestCurveEq::cornerValueAt1000Hz_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    QTest::addColumn<double>("expected");
    const char* names[] = {"high-pass", "low-pass"};
    // Per the row names, type 0 is Linkwitz-Riley, 1 Bessel and 2 Butterworth. Slope code n means
    // 6(n+1) dB per octave, so codes 0, 1, 3 and 7 are 6, 12, 24 and 48 dB.
    for (int filter : {HighPass, LowPass}) {
        for (int type = 0; type < 3; ++type) {
            // A first-order filter is 3.01 dB down at its corner for every type.
            QTest::addRow("%s type %d 6 dB", names[filter], type) << filter << type << 0 << -3.01;
        }
        QTest::addRow("%s LR 12 dB", names[filter]) << filter << 0 << 1 << -6.02;
        QTest::addRow("%s LR 24 dB", names[filter]) << filter << 0 << 3 << -5.95;
        QTest::addRow("%s LR 48 dB", names[filter]) << filter << 0 << 7 << -5.62;
        QTest::addRow("%s BW 24 dB", names[filter]) << filter << 2 << 3 << -3.01;
        QTest::addRow("%s BW 48 dB", names[filter]) << filter << 2 << 7 << -3.04;
    }
    // Bessel differs between high-pass and low-pass at the corner, so these rows are given per
    // filter.
    QTest::newRow("high-pass Bessel 24 dB") << int(HighPass) << 1 << 3 << -2.84;
    QTest::newRow("low-pass Bessel 24 dB") << int(LowPass) << 1 << 3 << -2.96;
}

void TestCurveEq::cornerValueAt1000Hz()
{
    QFETCH(int, filter);
    QFETCH(int, type);
    QFETCH(int, slope);
    QFETCH(double, expected);
    CurveEq curve;
    setFilter(curve, Filter(filter), 1000, type, slope);
    curve.updateCurves();
    const double value = filterCurve(curve, Filter(filter))[kGrid1000Hz];
    // The tolerance is 0.005 dB; the failure message prints the measured value to four decimals.
    QVERIFY2(std::abs(value - expected) < 0.005, qPrintable(QString::number(value, 'f', 4)));
}

void TestCurveEq::flatFilters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("freq");
    QTest::addColumn<bool>("flat");
    // Only a high-pass at exactly 20 Hz or a low-pass at exactly 20000 Hz, the grid's ends, is
    // off. One hertz inside, or the opposite end, gives a real response.
    QTest::addRow("high-pass 20 Hz") << int(HighPass) << 20 << true;
    QTest::addRow("high-pass 21 Hz") << int(HighPass) << 21 << false;
    QTest::addRow("high-pass 20 kHz") << int(HighPass) << 20000 << false;
    QTest::addRow("low-pass 20 kHz") << int(LowPass) << 20000 << true;
    QTest::addRow("low-pass 19999 Hz") << int(LowPass) << 19999 << false;
    QTest::addRow("low-pass 20 Hz") << int(LowPass) << 20 << false;
}

// Every type and slope code; slope code 8 is always flat.
void TestCurveEq::flatFilters()
{
    QFETCH(int, filter);
    QFETCH(int, freq);
    QFETCH(bool, flat);
    CurveEq curve;
    for (int type = 0; type < 3; ++type) {
        for (int slope = 0; slope <= 8; ++slope) {
            setFilter(curve, Filter(filter), freq, type, slope);
            curve.updateCurves();
            // Flat rows must be flat for every type and slope; other rows must be non-flat except
            // at slope code 8.
            const bool expectFlat = flat || slope == 8;
            QVERIFY2(isFlat(filterCurve(curve, Filter(filter))) == expectFlat,
                     qPrintable(QString("type %1 slope %2").arg(type).arg(slope)));
        }
    }
}

void TestCurveEq::firstOrderIgnoresType()
{
    for (int filter : {HighPass, LowPass}) {
        for (int freq : {21, 1000, 19999}) {
            CurveEq curve;
            setFilter(curve, Filter(filter), freq, 0, 0);
            curve.updateCurves();
            // Copied because the next updateCurves overwrites the same vector. Types 1 and 2 must
            // then reproduce it exactly at slope code 0.
            const std::vector<double> reference = filterCurve(curve, Filter(filter));
            for (int type : {1, 2}) {
                setFilter(curve, Filter(filter), freq, type, 0);
                curve.updateCurves();
                QCOMPARE(filterCurve(curve, Filter(filter)), reference);
            }
        }
    }
}

void TestCurveEq::bandPeakIsItsGain()
{
    CurveEq curve;
    // Centres sit on grid points, both ends included, so the peak is sampled exactly. Every Q code
    // from 4 to 295 must put 6 dB there within 0.005 dB.
    for (int point : {0, 60, kGrid1000Hz, 200, CurveEq::kPointCount - 1}) {
        for (int q = 4; q <= 295; ++q) {
            // Arguments are frequency, gain, Q code and the band slot to write; slots 5 and 6
            // serve only as scratch here.
            curve.computeBandCurve(curve.frequencyGrid[point], 6.0, q, 5);
            const double value = curve.bandCurves[5][point];
            QVERIFY2(std::abs(value - 6.0) < 0.005,
                     qPrintable(QString("point %1 code %2: %3").arg(point).arg(q).arg(value)));
            // Zero gain must give exact zeros at every Q code.
            curve.computeBandCurve(curve.frequencyGrid[point], 0.0, q, 6);
            QVERIFY(isFlat(curve.bandCurves[6]));
        }
    }
}

void TestCurveEq::higherQCodeIsWider()
{
    CurveEq curve;
    curve.computeBandCurve(1000, 6.0, 4, 0);
    curve.computeBandCurve(1000, 6.0, 295, 1);
    // One octave above a 1000 Hz centre, Q code 4 is almost back to 0 dB while code 295 is still
    // above 4 dB, so larger codes give wider bells.
    const int octaveUp = 160; // 2000 Hz
    QCOMPARE(curve.frequencyGrid[octaveUp], 2000.0);
    QVERIFY(curve.bandCurves[0][octaveUp] < 0.1);
    QVERIFY(curve.bandCurves[1][octaveUp] > 4.0);
}

void TestCurveEq::totalIsSumOfPartsAfterUpdateOnly()
{
    CurveEq curve;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> gain(-20.0, 20.0);
    for (int b = 0; b < CurveEq::kBandCount; ++b) {
        curve.bandGain[b] = gain(random);
        // The fixed seed keeps the gains reproducible; Q codes run 4, 13, 22 and so on, one per
        // band.
        curve.bandQ[b] = 4 + b * 9;
    }
    setFilter(curve, HighPass, 80, 2, 3);
    setFilter(curve, LowPass, 12000, 1, 5);
    curve.updateCurves();
    for (int i = 0; i < CurveEq::kPointCount; ++i) {
        double sum = 0.0;
        for (int b = 0; b < CurveEq::kBandCount; ++b) {
            sum += curve.bandCurves[b][i];
        }
        sum += curve.highPassCurve[i];
        sum += curve.lowPassCurve[i];
        // QCOMPARE on doubles uses a relative tolerance, so the check does not depend on the order
        // in which the total is summed.
        QCOMPARE(curve.totalCurve[i], sum);
    }

    const std::vector<double> total = curve.totalCurve;
    // The single-curve methods leave totalCurve as the last updateCurves set it, even though the
    // parts they write change.
    curve.computeBandCurve(500, 12.0, 40, 3);
    curve.computeHighPassCurve(300, 0, 7);
    curve.computeLowPassCurve(3000, 0, 7);
    QCOMPARE(curve.totalCurve, total);
}

// Nothing is kept between calls: unchanged fields still rewrite every curve.
void TestCurveEq::updateOverwritesEveryCurve()
{
    CurveEq curve;
    curve.bandGain[4] = 6.0;
    setFilter(curve, HighPass, 100, 0, 3);
    curve.updateCurves();
    // Full copy taken before the curves are overwritten. Band 5 and the low-pass are all zeros
    // here, so the refill also checks that flat curves get rewritten.
    const CurveEq reference = curve;
    for (std::vector<double>* values :
         {&curve.bandCurves[4], &curve.bandCurves[5], &curve.highPassCurve, &curve.lowPassCurve}) {
        std::fill(values->begin(), values->end(), 1.0);
    }
    curve.updateCurves();
    QCOMPARE(curve.bandCurves, reference.bandCurves);
    QCOMPARE(curve.highPassCurve, reference.highPassCurve);
    QCOMPARE(curve.lowPassCurve, reference.lowPassCurve);
    QCOMPARE(curve.totalCurve, reference.totalCurve);
}

// Random fields with a fixed seed on one object, so that changed and unchanged curves mix.
void TestCurveEq::matchesComplexEvaluation()
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Log-uniform between 20 and 20000 Hz: 20·1000^u with u in [0, 1).
    auto frequency = [&] { return 20.0 * std::pow(1000.0, unit(random)); };
    CurveEq curve;
    for (int round = 0; round < 200; ++round) {
        for (int b = 0; b < CurveEq::kBandCount; ++b) {
            // Each round, a band changes with probability 1/4 and each filter with probability
            // 1/2; slope codes include the off code 8.
            if (pick(0, 3) == 0) {
                curve.bandFreq[b] = std::round(frequency());
                curve.bandGain[b] = pick(-200, 200) / 10.0;
                curve.bandQ[b] = pick(4, 295);
            }
        }
        if (pick(0, 1) == 0) {
            setFilter(curve, HighPass, int(frequency()), pick(0, 2), pick(0, 8));
        }
        if (pick(0, 1) == 0) {
            setFilter(curve, LowPass, int(frequency()), pick(0, 2), pick(0, 8));
        }
        curve.updateCurves();

        // The static section builders take the current fields, giving a reference independent of
        // the curves the object computed.
        const FilterSections hp =
            CurveEq::highPassSections(curve.hpfFreq, curve.hpfType, curve.hpfSlope);
        const FilterSections lp =
            CurveEq::lowPassSections(curve.lpfFreq, curve.lpfType, curve.lpfSlope);
        // A cut filter is evaluated as four cascaded sections and a band as one.
        double worst = maxDeviation(curve.highPassCurve, curve.frequencyGrid, hp.data(), 4);
        worst =
            std::max(worst, maxDeviation(curve.lowPassCurve, curve.frequencyGrid, lp.data(), 4));
        for (int b = 0; b < CurveEq::kBandCount; ++b) {
            const BiquadSection band =
                CurveEq::bandSection(curve.bandFreq[b], curve.bandGain[b], int(curve.bandQ[b]));
            worst =
                std::max(worst, maxDeviation(curve.bandCurves[b], curve.frequencyGrid, &band, 1));
        }
        // Stored curves must match the complex evaluation within 1e-6 dB.
        QVERIFY2(worst < 1e-6, qPrintable(QString("round %1: %2 dB").arg(round).arg(worst)));
    }
}

void TestCurveEq::hostileFieldsStayFinite_data()
{
    QTest::addColumn<double>("bandFreq");
    QTest::addColumn<double>("bandQ");
    QTest::addColumn<double>("bandGain");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slope");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Record fields are 16 bits; the band gain is (level - 600) / 10.
    QTest::newRow("zero frequency") << 0.0 << 10.0 << 6.0 << 0 << 1 << 4;
    QTest::newRow("half sampling rate") << 48000.0 << 10.0 << 6.0 << 48000 << 2 << 3;
    // Level 65535 gives (65535 − 600)/10 = 6493.5 dB, and level 0 gives −60 dB.
    QTest::newRow("16-bit maximum") << 65535.0 << 65535.0 << 6493.5 << 65535 << 255 << 255;
    QTest::newRow("level 0") << 1000.0 << 0.0 << -60.0 << 1000 << 0 << 9;
    // Q codes 3 and 296 lie just outside 4 to 295, and type 3 and slope code 9 lie outside their
    // ranges too.
    QTest::newRow("Q code 3") << 1000.0 << 3.0 << 20.0 << 1000 << 3 << 0;
    QTest::newRow("Q code 296") << 1000.0 << 296.0 << -20.0 << 1000 << 1 << 8;
    QTest::newRow("negative") << -1.0 << -1.0 << -6.0 << -1 << -1 << -1;
    QTest::newRow("int extremes") << 1e300 << 1e300 << 1e300 << INT_MAX << INT_MIN << INT_MAX;
    QTest::newRow("not finite") << nan << nan << inf << INT_MIN << 1 << 7;
}

void TestCurveEq::hostileFieldsStayFinite()
{
    QFETCH(double, bandFreq);
    QFETCH(double, bandQ);
    QFETCH(double, bandGain);
    QFETCH(int, freq);
    QFETCH(int, type);
    QFETCH(int, slope);
    CurveEq curve;
    curve.bandFreq[0] = bandFreq;
    curve.bandQ[0] = bandQ;
    curve.bandGain[0] = bandGain;
    // Band 1 gets the opposite gain, so every row tests both a boost and a cut.
    curve.bandGain[1] = -bandGain;
    setFilter(curve, HighPass, freq, type, slope);
    setFilter(curve, LowPass, freq, type, slope);
    curve.updateCurves();
    QVERIFY(isFinite(curve.bandCurves[0]));
    QVERIFY(isFinite(curve.bandCurves[1]));
    QVERIFY(isFinite(curve.highPassCurve));
    QVERIFY(isFinite(curve.lowPassCurve));
    QVERIFY(isFinite(curve.totalCurve));
}

// Out-of-range values take the nearest valid one; unknown types and slopes are off.
void TestCurveEq::outOfRangeValuesAreBounded()
{
    CurveEq curve;
    // Returns a copy of slot 0, so both sides of a comparison keep separate results although they
    // reuse one slot.
    auto band = [&](double freq, double gain, int q) {
        curve.computeBandCurve(freq, gain, q, 0);
        return curve.bandCurves[0];
    };
    // Q codes clamp to 4–295, frequencies to 20–20000 Hz and gains to ±20 dB.
    QCOMPARE(band(1000, 6, 3), band(1000, 6, 4));
    QCOMPARE(band(1000, 6, INT_MAX), band(1000, 6, 295));
    QCOMPARE(band(0, 6, 10), band(20, 6, 10));
    QCOMPARE(band(48000, 6, 10), band(20000, 6, 10));
    QCOMPARE(band(1000, 6493.5, 10), band(1000, 20, 10));
    QCOMPARE(band(1000, -60, 10), band(1000, -20, 10));

    // A 65535 Hz high-pass gives the same curve as one at 20000 Hz, which at type 2, slope 3 is
    // not flat.
    curve.computeHighPassCurve(65535, 2, 3);
    const std::vector<double> highPassAt20k = curve.highPassCurve;
    curve.computeHighPassCurve(20000, 2, 3);
    QCOMPARE(curve.highPassCurve, highPassAt20k);
    for (auto [type, slope] :
         {std::pair(3, 3), std::pair(-1, 3), std::pair(2, 9), std::pair(2, -1)}) {
        curve.computeHighPassCurve(1000, type, slope);
        curve.computeLowPassCurve(1000, type, slope);
        QVERIFY(isFlat(curve.highPassCurve));
        QVERIFY(isFlat(curve.lowPassCurve));
    }
    // 0 Hz clamps to the 20 Hz edge and 65535 Hz to 20000 Hz, where each filter is off.
    curve.computeHighPassCurve(0, 2, 3);
    curve.computeLowPassCurve(65535, 2, 3);
    QVERIFY(isFlat(curve.highPassCurve));
    QVERIFY(isFlat(curve.lowPassCurve));
}

// No QApplication is created; the moc include supplies meta-object code for the Q_OBJECT class
// defined in this file.
QTEST_APPLESS_MAIN(TestCurveEq)
#include "tst_curveeq.moc"
