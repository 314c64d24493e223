/*
 * Checks the Q table and qValueForCode: the table must hold 292 strictly decreasing values, codes
 * 4 to 295 must map onto it in order, and any code outside that range must take the nearest end
 * value.
 */
#include "QValueTable.h"

#include <QtTest>

#include <climits>

class TestQValueTable : public QObject
{
    Q_OBJECT

private slots:
    void tableIsDecreasing();
    void lookupStaysInTable_data();
    void lookupStaysInTable();
};

void TestQValueTable::tableIsDecreasing()
{
    // Codes 4 through 295 inclusive span the 292 entries.
    QCOMPARE(kQValueCount, 292);
    for (int i = 1; i < kQValueCount; ++i) {
        QVERIFY2(g_qValueTable[i] < g_qValueTable[i - 1], qPrintable(QString::number(i)));
    }
}

void TestQValueTable::lookupStaysInTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("q");
    QTest::newRow("first") << 4 << 16.052;
    QTest::newRow("code 13") << 13 << 8.035;
    QTest::newRow("code 38") << 38 << 3.368;
    // Codes 39 and 40 differ by only 0.001, yet the table must still strictly decrease there.
    QTest::newRow("code 39") << 39 << 3.219;
    QTest::newRow("code 40") << 40 << 3.218;
    QTest::newRow("code 137") << 137 << 1.001;
    QTest::newRow("code 294") << 294 << 0.431;
    QTest::newRow("last") << 295 << 0.429;
    // Codes below 4 give the first value, 16.052, and codes above 295 give the last, 0.429, all
    // the way to INT_MIN and INT_MAX.
    QTest::newRow("below") << 3 << 16.052;
    QTest::newRow("zero") << 0 << 16.052;
    QTest::newRow("INT_MIN") << INT_MIN << 16.052;
    QTest::newRow("above") << 296 << 0.429;
    QTest::newRow("16 bits") << 65535 << 0.429;
    QTest::newRow("INT_MAX") << INT_MAX << 0.429;
}

void TestQValueTable::lookupStaysInTable()
{
    QFETCH(int, code);
    QFETCH(double, q);
    QCOMPARE(qValueForCode(code), q);
}

QTEST_APPLESS_MAIN(TestQValueTable)
#include "tst_qvaluetable.moc"
