/*
 * Tests the rules on integer channel types. SpeakerPosition maps a type to a car-view position.
 * ChannelTypesOverlap says whether two types cover a common speaker. ChannelTypeOffered says
 * whether a type may be chosen for one channel, given the types held by all channels. Each data
 * row gives inputs and the expected answer, covering in-range types, 0, -1 and values above 28;
 * these last three give 0 or false.
 */
#include "ChannelTypeRules.h"

#include <QtTest>

namespace {
// Channel -> type from a list for channels 0, 1, ...
QMap<int, int> typesOf(const QList<int>& types)
{
    // Keys are the list positions, so channel n gets types[n].
    QMap<int, int> map;
    for (int channel = 0; channel < types.size(); ++channel)
        map.insert(channel, types.at(channel));
    return map;
}

// Twelve types, one for each channel 0 to 11, used as the starting setup by two offered rows.
const QList<int> kFactory = {4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23};
} // namespace

class tst_channeltyperules : public QObject
{
    Q_OBJECT

private slots:
    void speakerPosition_data();
    void speakerPosition();
    void overlap_data();
    void overlap();
    void offered_data();
    void offered();
};

void tst_channeltyperules::speakerPosition_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("position");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("front left tweeter") << 1 << 1;
    QTest::newRow("front left full") << 6 << 5;
    QTest::newRow("right sky") << 28 << 22;
    // Types outside the table give position 0 instead of failing, up to the largest byte value.
    QTest::newRow("unknown") << -1 << 0;
    QTest::newRow("above the table") << 29 << 0;
    QTest::newRow("byte 255") << 255 << 0;
}

void tst_channeltyperules::speakerPosition()
{
    QFETCH(int, type);
    QFETCH(int, position);
    QCOMPARE(SpeakerPosition(type), position);
}

void tst_channeltyperules::overlap_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("overlap");
    // Overlap is symmetric, so composite-then-simple and simple-then-composite rows both expect
    // true.
    QTest::newRow("same") << 3 << 3 << true;
    QTest::newRow("composite covers") << 4 << 1 << true;
    QTest::newRow("covered by composite") << 1 << 4 << true;
    QTest::newRow("composite covers composite") << 4 << 5 << true;
    QTest::newRow("full covers mid-high") << 6 << 4 << true;
    QTest::newRow("two simple types") << 1 << 2 << false;
    QTest::newRow("other side") << 4 << 7 << false;
    // Type 0 does not overlap even itself, unlike the "same" row.
    QTest::newRow("empty never") << 0 << 0 << false;
    QTest::newRow("unknown never") << -1 << 4 << false;
    QTest::newRow("out of range never") << 29 << 29 << false;
}

void tst_channeltyperules::overlap()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, overlap);
    QCOMPARE(ChannelTypesOverlap(a, b), overlap);
}

void tst_channeltyperules::offered_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("offered");

    // Front-left tweeter and mid taken: the composites over them and the two are not offered.
    QTest::newRow("two front-left types")
        << QList<int>{1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << 2
        << QList<int>{3,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                      18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    // Channel 2 holds 3; 5 and 6 cover it, but also cover 2 and 4, which channel 0's type 4
    // takes, whatever order the channels are looked at in.
    QTest::newRow("factory types, channel 2") << kFactory << 2 << QList<int>{25, 26, 27, 28};
    // Channel 0 may move to the types its own 4 covered, but not to 5, which covers channel 2's 3.
    QTest::newRow("factory types, channel 0") << kFactory << 0 << QList<int>{1, 2, 25, 26, 27, 28};
    // With every channel at -1, every type from 1 to 28 is offered. Type 0 is still not offered.
    QTest::newRow("nothing known")
        << QList<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1} << 0
        << QList<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                      15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
}

void tst_channeltyperules::offered()
{
    QFETCH(QList<int>, types);
    QFETCH(int, selected);
    QFETCH(QList<int>, offered);
    QList<int> found;
    // The scan runs from -1 to 30, one step past each end of the table, so the rows also prove
    // that 0 and out-of-range types never appear in the offered list.
    for (int type = -1; type <= 30; ++type) {
        if (ChannelTypeOffered(type, typesOf(types), selected))
            found.append(type);
    }
    QCOMPARE(found, offered);
}

QTEST_APPLESS_MAIN(tst_channeltyperules)
#include "tst_channeltyperules.moc"
