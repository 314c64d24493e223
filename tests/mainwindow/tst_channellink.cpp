/*
 * Tests the window's channel-link feature end to end against the emulated processor. Each test
 * prepares channel types, a mute flag and changed output records at the device, connects a window,
 * presses the link button and answers its modal dialog through steps::whenModal. The device's
 * writes are then compared by label. A copy is expected to mute first, write only the differing
 * pieces of the destination, and then restore the mute flag. Further tests cover a device removed
 * mid-copy, copying from the right over two partners, no pairable types, a cancelled dialog, and
 * reconnection clearing the link.
 */
#include "CurveEq.h"
#include "CustomProgressDialog.h"
#include "DeviceSteps.h"
#include "Link_dialog.h"
#include "MessageModel.h"
#include "WindowHarness.h"
#include "m_widget.h"
#include "ui_Link_dialog.h"
#include "ui_m_widget.h"

#include <QtTest>
#include <memory>

using WindowHarness::device;

namespace {
void putWord(QByteArray& bytes, int at, int value)
{
    // Stores a value as a little-endian word, low byte first.
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

// A crossover and the bands 3 and 7 that differ from the factory record, with their own
// shfDb and type bytes.
QByteArray changedRecord(int channel, int hpf)
{
    // Starting from the device's own record means only the bytes set below differ from it.
    QByteArray record = device().outputRecord(channel);
    putWord(record, 256, hpf);
    record[259] = char(2);
    putWord(record, 260, 9000);
    for (int band : {3, 7}) {
        // Band n starts at byte 8 * n, so band 7's frequency word at byte 56 becomes 507.
        putWord(record, 8 * band, 500 + band);
        putWord(record, 8 * band + 2, 650);
        putWord(record, 8 * band + 4, 90);
        record[8 * band + 6] = char(0x11 * band);
        record[8 * band + 7] = char(0x22 + band);
    }
    return record;
}

// Byte 8 + n holds channel n's type, and byte 5 holds the mute flag.
QByteArray withTypes(const QList<int>& types, int muteFlag)
{
    QByteArray system = device().systemImage();
    for (int channel = 0; channel < types.size(); ++channel)
        system[8 + channel] = char(types.at(channel));
    system[5] = char(muteFlag);
    return system;
}

QStringList labelsOf(const QList<emu::Request>& writes)
{
    QStringList labels;
    for (const emu::Request& r : writes) {
        // Payload byte 5 of a system write is the mute flag, so "sys 90 mute 0" is a system block
        // 0x90 write with the flag at 0.
        labels << (r.dataType == OutputData
                       ? QStringLiteral("out %1 piece %2").arg(r.channel).arg(r.piece)
                       : QStringLiteral("sys %1 mute %2")
                             .arg(r.channel, 0, 16)
                             .arg(int(r.payload.at(5))));
    }
    return labels;
}
} // namespace

class tst_ChannelLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void copyLeftToRight_data();
    void copyLeftToRight();
    void cutShortCopyRestoresMute();
    void rightToLeftOverTwoPartners();
    void noLeftType();
    void cancelledDialog();
    void connectResetsLink();

private:
    // Connects a window to the device as prepared.
    bool connectWindow();
    // Presses "linkchannelButton" and answers the dialog: 0 left to right, 1 right to left,
    // -1 "否"; no answer when no dialog is expected.
    void pressLink(int direction, bool dialogExpected = true);

    // This is rebuilt by each connectWindow and dropped in cleanup.
    std::unique_ptr<m_widget> m_window;
    // The progress total when the last batch started.
    int m_total = -1;
};

void tst_ChannelLink::initTestCase()
{
    WindowHarness::useTemporarySettings();
}

void tst_ChannelLink::cleanup()
{
    // Handlers still waiting for a dialog are cancelled, so none can answer a dialog in a later
    // test.
    steps::cancelPending();
    m_window.reset();
}

bool tst_ChannelLink::connectWindow()
{
    // Unlike WindowHarness::connectedWindow, this does not reset the device, so each test's
    // prepared records and types are what the window reads.
    m_window = std::make_unique<m_widget>(1);
    m_window->show();
    m_window->ui->LinkButton->click();
    if (!QTest::qWaitFor(
            [this] { return m_window->ui->LinkButton->text() == QStringLiteral("已连接"); },
            10000) ||
        !WindowHarness::settle(*m_window))
        return false;
    // The connection is made after the read-out has settled, so m_total records only batches
    // started by the link press.
    connect(m_window->m_progressDialog, &CustomProgressDialog::sig_Start, this,
            [this] { m_total = m_window->m_progressDialog->m_total; });
    device().clearLog();
    return true;
}

void tst_ChannelLink::pressLink(int direction, bool dialogExpected)
{
    if (dialogExpected) {
        // The handler is armed before the press because the dialog opens during it.
        steps::whenModal("Link_dialog", [direction](QWidget* widget) {
            auto* dialog = static_cast<Link_dialog*>(widget);
            if (direction == -1) {
                emit dialog->ui->btn_No->pressed();
                return;
            }
            (direction == 0 ? dialog->ui->checkBox : dialog->ui->checkBox_2)->setChecked(true);
            emit dialog->ui->btn_Yes->pressed();
        });
    }
    // A batch that never starts leaves m_total at -1.
    m_total = -1;
    emit m_window->ui->linkchannelButton->pressed();
    QVERIFY(WindowHarness::settle(*m_window));
}

void tst_ChannelLink::copyLeftToRight_data()
{
    QTest::addColumn<int>("muteFlag");
    QTest::newRow("sounding") << 1;
    QTest::newRow("muted stays muted") << 0;
}

void tst_ChannelLink::copyLeftToRight()
{
    QFETCH(int, muteFlag);
    device().reset();
    device().loadFactoryRecords();
    device().setSystemImage(withTypes({4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23}, muteFlag));
    const QByteArray system = device().systemImage();
    // The device is told of a change using the image's word from bytes 2-3, the mute flag and byte
    // 0.
    device().changeAtDevice(uint16_t(uint8_t(system.at(2)) | uint8_t(system.at(3)) << 8),
                            uint8_t(muteFlag), uint8_t(system.at(0)));
    const QByteArray source = changedRecord(0, 120);
    device().setOutputRecord(0, source);
    const QByteArray oldDestination = device().outputRecord(1);
    QVERIFY(connectWindow());

    pressLink(0);
    // The pairs match the "default types" row of the pairing test.
    const QList<QPair<int, int>> pairs{{0, 1}, {2, 3}, {4, 5}, {10, 11}};
    QCOMPARE(m_window->m_linkedPairs, pairs);
    QCOMPARE(m_window->m_linkDialog->m_result, 0);
    QCOMPARE(m_window->ui->linkchannelButton->property("type").toString(), QStringLiteral("Link"));
    const QString mute = QString::number(muteFlag);
    // Piece n covers bytes 8n to 8n + 7. The crossover at byte 256 is piece 32, and bands 3 and 7
    // are pieces 3 and 7, the only pieces that differ. With muteFlag 0, the restore writes 0
    // again.
    QCOMPARE(labelsOf(WindowHarness::writes()),
             (QStringList{"sys 90 mute 0", "out 1 piece 32", "out 1 piece 3", "out 1 piece 7",
                          "sys 90 mute " + mute}));
    QCOMPARE(int(m_window->m_model->m_systemData.MainvolMuteFlg), muteFlag);
    // Five writes are expected: the mute, three pieces and the restore.
    QCOMPARE(m_total, 5);

    // The destination has the source's crossover and bands, and its own shfDb and type.
    const QByteArray destination = device().outputRecord(1);
    QCOMPARE(destination.mid(256, 8), source.mid(256, 8));
    for (int band = 0; band < 31; ++band) {
        QCOMPARE(destination.mid(8 * band, 6), source.mid(8 * band, 6));
        QCOMPARE(destination.mid(8 * band + 6, 2), oldDestination.mid(8 * band + 6, 2));
    }
    // Bytes 248-255 are piece 31 (mute, polarity, level and delay) and keep the destination's
    // values.
    QCOMPARE(destination.mid(248, 8), oldDestination.mid(248, 8));
    // Its curve follows the record.
    QCOMPARE(m_window->m_curves.at(1)->hpfFreq, 120);
    // Band 7's frequency 500 + 7 reached the window's curve as 507.
    QCOMPARE(m_window->m_curves.at(1)->bandFreq[7], 507.0);

    // A second press removes the link and writes nothing.
    device().clearLog();
    // With a link in place, a press removes it without opening the dialog.
    pressLink(-1, false);
    QVERIFY(WindowHarness::writes().isEmpty());
    QVERIFY(m_window->m_linkedPairs.isEmpty());
    QCOMPARE(m_window->m_linkDialog->m_result, -1);
    QCOMPARE(m_window->ui->linkchannelButton->property("type").toString(),
             QStringLiteral("default"));
}

// The device goes between the copy's mute and its restore: the state is written first thing
// once it is back.
void tst_ChannelLink::cutShortCopyRestoresMute()
{
    device().reset();
    device().loadFactoryRecords();
    device().setSystemImage(withTypes({4, 10, 3, 9, 15, 18, 21, 0, 0, 0, 22, 23}, 1));
    device().setOutputRecord(0, changedRecord(0, 120));
    QVERIFY(connectWindow());
    // The fault cuts the device off during the copy, after the mute write and before the restore.
    device().armFault(emu::EmulatedProcessor::Fault::Remove, 3);
    pressLink(0);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->ui->LinkButton->text(), QStringLiteral("未连接"), 10000);
    // The device is left with its flag at 0 from the copy's mute.
    QCOMPARE(int(uint8_t(device().systemImage().at(5))), 0);

    device().clearLog();
    device().attach();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->ui->LinkButton->text(), QStringLiteral("已连接"), 10000);
    QVERIFY(WindowHarness::settle(*m_window));
    const QStringList labels = labelsOf(WindowHarness::writes());
    QVERIFY(!labels.isEmpty());
    // The restore is the first write after reconnecting, bringing the flag back to 1.
    QCOMPARE(labels.first(), QStringLiteral("sys 90 mute 1"));
    QCOMPARE(int(uint8_t(device().systemImage().at(5))), 1);
}

void tst_ChannelLink::rightToLeftOverTwoPartners()
{
    device().reset();
    device().loadFactoryRecords();
    device().setSystemImage(withTypes({0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 22, 23}, 1));
    device().setOutputRecord(9, changedRecord(9, 90));
    const QByteArray last = changedRecord(11, 110);
    device().setOutputRecord(11, last);
    QVERIFY(connectWindow());

    pressLink(1);
    QCOMPARE(m_window->m_linkedPairs, (QList<QPair<int, int>>{{10, 9}, {10, 11}}));
    // Channel 10 first takes channel 9's piece 32 and bands 3 and 7. Channel 11's record then
    // differs from that only in its crossover (110 against 90), so only piece 32 is written again.
    QCOMPARE(labelsOf(WindowHarness::writes()),
             (QStringList{"sys 90 mute 0", "out 10 piece 32", "out 10 piece 3", "out 10 piece 7",
                          "out 10 piece 32", "sys 90 mute 1"}));
    // The higher-numbered partner's values remain.
    QCOMPARE(device().outputRecord(10).mid(256, 8), last.mid(256, 8));
    QCOMPARE(m_window->m_curves.at(10)->hpfFreq, 110);
}

void tst_ChannelLink::noLeftType()
{
    device().reset();
    device().loadFactoryRecords();
    // Types 7, 8, 19 and 20 give no pair, yet the copy still mutes and restores.
    device().setSystemImage(withTypes({7, 8, 19, 20, 0, 0, 0, 0, 0, 0, 0, 0}, 1));
    QVERIFY(connectWindow());
    pressLink(0);
    QVERIFY(m_window->m_linkedPairs.isEmpty());
    QCOMPARE(m_window->m_linkDialog->m_result, 0);
    QCOMPARE(labelsOf(WindowHarness::writes()), (QStringList{"sys 90 mute 0", "sys 90 mute 1"}));
    // The total of 2 counts only the mute and the restore.
    QCOMPARE(m_total, 2);
}

void tst_ChannelLink::cancelledDialog()
{
    device().reset();
    device().loadFactoryRecords();
    QVERIFY(connectWindow());
    pressLink(-1);
    QCOMPARE(m_window->m_linkDialog->m_result, -1);
    QVERIFY(m_window->m_linkedPairs.isEmpty());
    QVERIFY(WindowHarness::writes().isEmpty());
    // The dialog keeps the last direction.
    pressLink(1);
    // This press removes the link made by the right-to-left choice. The dialog does not open, so
    // its boxes still show that choice.
    pressLink(-1, false);
    QVERIFY(m_window->m_linkDialog->ui->checkBox_2->isChecked());
    QVERIFY(!m_window->m_linkDialog->ui->checkBox->isChecked());
}

void tst_ChannelLink::connectResetsLink()
{
    device().reset();
    device().loadFactoryRecords();
    QVERIFY(connectWindow());
    pressLink(0);
    QVERIFY(!m_window->m_linkedPairs.isEmpty());
    // The first click disconnects and the second reconnects, and the reconnection must drop the
    // link and the dialog result.
    m_window->ui->LinkButton->click();
    QTRY_COMPARE(m_window->ui->LinkButton->text(), QStringLiteral("未连接"));
    m_window->ui->LinkButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->ui->LinkButton->text(), QStringLiteral("已连接"), 10000);
    QVERIFY(m_window->m_linkedPairs.isEmpty());
    QCOMPARE(m_window->m_linkDialog->m_result, -1);
    QCOMPARE(m_window->ui->linkchannelButton->property("type").toString(),
             QStringLiteral("default"));
}

QTEST_MAIN(tst_ChannelLink)
#include "tst_channellink.moc"
