#include "DeviceDefaults.h"
#include "FrameBuilder.h"

#include <QtTest>

class tst_records : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void versionReadFrame();
};

void tst_records::defaults()
{
    const System s = DeviceDefaults::systemRecord();
    QCOMPARE(int(s.outSpktype[11]), 23);
    const output o = DeviceDefaults::outputRecord();
    QCOMPARE(int(o.gain), 600);
    QCOMPARE(int(o.hFreq), 80);
    QCOMPARE(int(o.hLevel), 3);
    QCOMPARE(int(o.lFreq), 20000);
    QCOMPARE(int(o.lLevel), 8);
    QCOMPARE(RecordLayout::groupNameOffset(6), 136);
}

void tst_records::versionReadFrame()
{
    const QByteArray f = FrameBuilder::build(ReadRequest, LiveSettings, SystemData, VersionBlock,
                                             DataID(0), nullptr, 0);
    QCOMPARE(f.toHex(' '), QByteArray("a2 a2 a2 a3 b4 01 00 04 88 00 00 00 00 00 39 aa"));
}

QTEST_APPLESS_MAIN(tst_records)
#include "tst_records.moc"
