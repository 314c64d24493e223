/*
 * Checks the editing rules with no window. They cover which channels are linked, how a partner
 * band or corner follows an edit within its limits, and how a gain in dB maps to a stored level
 * and back. They also cover how a Q handle's distance from its band sets the Q code, and where and
 * with what text the band and corner labels appear. Each table row gives the inputs and the exact
 * expected result.
 */
#include "EqEditRules.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace EqEditRules;

class tst_eqeditrules : public QObject
{
    Q_OBJECT

private slots:
    void partnersInListOrder();
    void movedBandValue_data();
    void movedBandValue();
    void movedCorners_data();
    void movedCorners();
    void levelFromGain_data();
    void levelFromGain();
    void everyLevelSurvivesTheCurve();
    void handleQCode_data();
    void handleQCode();
    void labelPlaces_data();
    void labelPlaces();
    void labelTextBoundsTheQCode_data();
    void labelTextBoundsTheQCode();
};

void tst_eqeditrules::partnersInListOrder()
{
    const QList<QPair<int, int>> pairs = {{0, 1}, {2, 3}, {0, 5}, {4, 0}};
    // Gives the other member of every pair that holds the channel, on either side, in list order,
    // so {4, 0} gives 4. A channel in no pair, or an empty list, gives none.
    QCOMPARE(PartnersOf(pairs, 0), QList<int>({1, 5, 4}));
    QCOMPARE(PartnersOf(pairs, 3), QList<int>({2}));
    QCOMPARE(PartnersOf(pairs, 7), QList<int>());
    QCOMPARE(PartnersOf({}, 0), QList<int>());
}

void tst_eqeditrules::movedBandValue_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("old");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("moved");
    const int f = int(BandField::Frequency), q = int(BandField::QCode), l = int(BandField::Level);
    // The partner moves by value minus old, then is held to the field's range: level 400 to 800,
    // frequency 20 to 20000, Q code 4 to 295. For example 600 to 650 is +50, so 780 would reach
    // 830 and stops at 800.
    QTest::newRow("level up, clamped at 800") << l << 600 << 650 << 780 << 800;
    QTest::newRow("level down") << l << 650 << 600 << 780 << 730;
    QTest::newRow("level down, clamped at 400") << l << 800 << 400 << 500 << 400;
    // 1000 to 900 is -100; the partner's 80 would reach -20 and ends at 20.
    QTest::newRow("frequency down past 20 Hz") << f << 1000 << 900 << 80 << 20;
    QTest::newRow("frequency up past 20000 Hz") << f << 100 << 5000 << 18000 << 20000;
    QTest::newRow("Q up, clamped at 295") << q << 14 << 100 << 250 << 295;
    QTest::newRow("Q down, clamped at 4") << q << 100 << 14 << 50 << 4;
    // A zero difference leaves the partner exactly as it was.
    QTest::newRow("no difference keeps the partner") << l << 600 << 600 << 700 << 700;
}

void tst_eqeditrules::movedBandValue()
{
    QFETCH(int, field);
    QFETCH(int, old);
    QFETCH(int, value);
    QFETCH(int, partner);
    QFETCH(int, moved);
    QCOMPARE(MovedBandValue(BandField(field), old, value, partner), moved);
}

void tst_eqeditrules::movedCorners_data()
{
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<int>("old");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("partnerHigh");
    QTest::addColumn<int>("partnerLow");
    QTest::addColumn<int>("moved");
    QTest::newRow("high-pass up stops at the partner's low-pass")
        << true << 80 << 200 << 100 << 150 << 150;
    QTest::newRow("high-pass up") << true << 80 << 100 << 100 << 150 << 120;
    QTest::newRow("high-pass down below 21 Hz gives 20, no wrap")
        << true << 5000 << 100 << 30 << 3000 << 20;
    QTest::newRow("high-pass down to 21 Hz") << true << 100 << 50 << 71 << 3000 << 21;
    QTest::newRow("low-pass down stops at the partner's high-pass")
        << false << 10000 << 5000 << 500 << 3000 << 500;
    QTest::newRow("low-pass up past 19999 Hz gives 20000")
        << false << 1000 << 5000 << 500 << 16000 << 20000;
    QTest::newRow("low-pass up") << false << 1000 << 1100 << 500 << 3000 << 3100;
    QTest::newRow("partner's bad low-pass of 0 Hz stays in range")
        << true << 80 << 200 << 100 << 0 << 20;
}

void tst_eqeditrules::movedCorners()
{
    QFETCH(bool, highPass);
    QFETCH(int, old);
    QFETCH(int, value);
    QFETCH(int, partnerHigh);
    QFETCH(int, partnerLow);
    QFETCH(int, moved);
    QCOMPARE(highPass ? MovedHighPass(old, value, partnerHigh, partnerLow)
                      : MovedLowPass(old, value, partnerLow, partnerHigh),
             moved);
}

void tst_eqeditrules::levelFromGain_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<int>("level");
    // Level is 600 plus ten per dB, truncated. -3.42 dB is 565.8 and gives 565, and +3.47 dB is
    // 634.7 and gives 634.
    QTest::newRow("-3.45 dB is truncated") << -3.45 << 565;
    QTest::newRow("-3.42 dB is truncated, not rounded") << -3.42 << 565;
    QTest::newRow("+3.47 dB") << 3.47 << 634;
    QTest::newRow("flat") << 0.0 << 600;
    QTest::newRow("-20 dB") << -20.0 << 400;
    QTest::newRow("NaN is flat") << std::numeric_limits<double>::quiet_NaN() << 600;
}

void tst_eqeditrules::levelFromGain()
{
    QFETCH(double, gain);
    QFETCH(int, level);
    QCOMPARE(LevelFromGain(gain), level);
}

// A level shown as dB and read back must not lose a step, or hovering writes.
void tst_eqeditrules::everyLevelSurvivesTheCurve()
{
    // Covers 0 to 1000, wider than the 400 to 800 that edits allow.
    for (int level = 0; level <= 1000; ++level)
        QCOMPARE(LevelFromGain(GainFromLevel(level)), level);
}

void tst_eqeditrules::handleQCode_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("code");
    // Band point at pixel 300 with a text 10 px wide.
    QTest::newRow("right handle at its place") << false << 320.0 << 20;
    // Farther from the point gives a larger code in these rows. The right handle 20 px out gives
    // 20 and far out is held at 295; on or past the point gives 4, and the left handle 50 px out
    // gives 80.
    QTest::newRow("right handle far outwards") << false << 900.0 << 295;
    QTest::newRow("right handle on the point") << false << 300.0 << 4;
    QTest::newRow("left handle outwards") << true << 250.0 << 80;
    QTest::newRow("left handle past the point") << true << 400.0 << 4;
}

void tst_eqeditrules::handleQCode()
{
    QFETCH(bool, left);
    QFETCH(double, x);
    QFETCH(int, code);
    QCOMPARE(HandleQCode(left, 300, x, 10), code);
}

void tst_eqeditrules::labelPlaces_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("y");
    // At -15 dB and below the label sits 3 dB above the point; from -14 dB up it sits 3 dB below.
    QTest::newRow("-18 dB: above") << -18.0 << -15.0;
    QTest::newRow("-15 dB: above") << -15.0 << -12.0;
    QTest::newRow("-14 dB: below") << -14.0 << -17.0;
    QTest::newRow("+20 dB: below") << 20.0 << 17.0;
}

void tst_eqeditrules::labelPlaces()
{
    QFETCH(double, gain);
    QFETCH(double, y);
    QCOMPARE(BandLabelY(gain), y);
    // Band labels near the ends are pulled inwards, 20 Hz to 35 and 20000 to 10900, while 1000
    // stays put. Corner labels use their own places, 23 and 16400.
    QCOMPARE(BandLabelX(20), 35.0);
    QCOMPARE(BandLabelX(20000), 10900.0);
    QCOMPARE(BandLabelX(1000), 1000.0);
    QCOMPARE(CornerLabelX(20), 23.0);
    QCOMPARE(CornerLabelX(20000), 16400.0);
}

void tst_eqeditrules::labelTextBoundsTheQCode_data()
{
    QTest::addColumn<double>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("code 14") << 14.0 << QStringLiteral("F:1000Hz Q:7.613 G:-3.5dB");
    // Codes outside the range, and NaN, show a bounded Q: 0, 3 and NaN all show 16.052, and 296
    // and 65535 both show 0.429.
    QTest::newRow("code 0") << 0.0 << QStringLiteral("F:1000Hz Q:16.052 G:-3.5dB");
    QTest::newRow("code 3") << 3.0 << QStringLiteral("F:1000Hz Q:16.052 G:-3.5dB");
    QTest::newRow("code 296") << 296.0 << QStringLiteral("F:1000Hz Q:0.429 G:-3.5dB");
    QTest::newRow("code 65535") << 65535.0 << QStringLiteral("F:1000Hz Q:0.429 G:-3.5dB");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN()
                         << QStringLiteral("F:1000Hz Q:16.052 G:-3.5dB");
}

void tst_eqeditrules::labelTextBoundsTheQCode()
{
    QFETCH(double, code);
    QFETCH(QString, text);
    QCOMPARE(BandLabelText(1000, code, -3.5), text);
    // A corner label shows only its frequency.
    QCOMPARE(CornerLabelText(20000), QStringLiteral("F:20000Hz"));
}

// Runs with a core application only, since these rules need no widgets.
QTEST_GUILESS_MAIN(tst_eqeditrules)
#include "tst_eqeditrules.moc"
