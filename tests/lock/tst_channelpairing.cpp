/*
 * Table-driven check of LinkedChannelPairs, which takes a type number for each of twelve channels
 * and returns the channel index pairs to link. The rows cover the default layout, one channel with
 * two partners, repeated types, unknown and out-of-table values, and lists with no pairing type.
 */
#include "ChannelPairing.h"

#include <QtTest>

using Pairs = QList<QPair<int, int>>;
// This registration lets the pair list be used as a QTest data column.
Q_DECLARE_METATYPE(Pairs)

class tst_ChannelPairing : public QObject
{
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
};

namespace {
QMap<int, int> typesOf(const QList<int>& list)
{
    QMap<int, int> types;
    for (int channel = 0; channel < 12; ++channel)
        types[channel] = channel < list.size() ? list.at(channel) : 0;
    return types;
}
} // namespace

void tst_ChannelPairing::pairs_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<Pairs>("expected");
    QTest::newRow("default types") << QList<int>{4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23}
                                   << Pairs{{0, 1}, {2, 3}, {4, 5}, {10, 11}};
    QTest::newRow("left, right and mono subwoofer")
        << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 22, 23} << Pairs{{10, 9}, {10, 11}};
    QTest::newRow("all unknown") << QList<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}
                                 << Pairs{};
    QTest::newRow("no left type") << QList<int>{7, 10, 16, 19, 20, 21, 23, 24, 26, 28} << Pairs{};
    // With the first type repeated, channels 0 and 1 each pair with the other and with channel 2.
    QTest::newRow("same left type twice")
        << QList<int>{1, 1, 7} << Pairs{{0, 1}, {0, 2}, {1, 0}, {1, 2}};
    QTest::newRow("surround and sky") << QList<int>{26, 25, 28, 27} << Pairs{{1, 0}, {3, 2}};
    QTest::newRow("types out of the table are ignored")
        << QList<int>{1, 7, 200, 29, 255} << Pairs{{0, 1}};
}

void tst_ChannelPairing::pairs()
{
    QFETCH(QList<int>, types);
    QFETCH(Pairs, expected);
    QCOMPARE(LinkedChannelPairs(typesOf(types)), expected);
}

QTEST_GUILESS_MAIN(tst_ChannelPairing)
#include "tst_channelpairing.moc"
