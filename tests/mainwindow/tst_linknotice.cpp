/*
 * Checks how the window tells of frames the device refused or left unanswered. LinkNotice::text
 * turns a frame header and a reason into a sentence, and the texts rows check that sentence
 * directly. The other tests drive a window against the shared harness device(), which each test
 * resets or sets to refuse, drop, delay or detach. They then check the notice's text, that a
 * repeated poll is told once per connection, that the notice is parented over an open dialog, and
 * that the window's records still match the device.
 */
#include "CustomProgressDialog.h"
#include "LinkNotice.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"
#include "WindowHarness.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include "channel_volume_DoubleSpinBox_control.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <cstring>

using WindowHarness::device;

// The window's notice of frames the device did not accept, and the words it names them by.
class tst_LinkNotice : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test function, so each window opened below starts from the harness's
    // temporary settings.
    void initTestCase() { WindowHarness::useTemporarySettings(); }
    void texts_data();
    void texts();
    void readRefusedForEver();
    void writeUnanswered();
    void refusedPollToldOncePerConnection();
    void noticesOverAnOpenDialog();
    void editsTakenAsTheDeviceGoes_data();
    void editsTakenAsTheDeviceGoes();
};

namespace {
// Short names for the two reasons MessageSendingThread reports; rows use them as data, and two
// tests emit sig_FrameNotAccepted with them by hand.
constexpr int Refused = MessageSendingThread::FrameRefused;
constexpr int Unanswered = MessageSendingThread::FrameUnanswered;

// Each argument is narrowed to its field's width, so a value above 255 wraps in the byte fields;
// the length of a whole output record, 296, still fits the 16-bit length.
FrameHeader header(FrameType type, int user, DataType dataType, int channel, int piece, int length)
{
    FrameHeader h;
    h.frameType = uint8_t(type);
    h.userId = uint8_t(user);
    h.dataType = uint8_t(dataType);
    h.channelId = uint8_t(channel);
    h.dataId = uint8_t(piece);
    h.length = uint16_t(length);
    return h;
}

// Counts the frames the device received whose raw bytes 4, 6, 7 and 8 hold the type, user, data
// type and channel, so it relies on those fields sitting at those offsets on the wire; each match
// adds one through the bool.
int countFrames(uint8_t frameType, int user, uint8_t dataType, uint8_t channel)
{
    int n = 0;
    for (const QByteArray& f : device().receivedFrames())
        n += uint8_t(f[4]) == frameType && uint8_t(f[6]) == user && uint8_t(f[7]) == dataType &&
             uint8_t(f[8]) == channel;
    return n;
}
} // namespace

// Shown channels and bands are one-based (channel 2 gives 输出通道3, piece 4 gives 第5段), a length of
// 296 names the whole record, the polled light block adds the repeat sentence, and block 0x42 is
// named in hex as 42.
void tst_LinkNotice::texts_data()
{
    QTest::addColumn<FrameHeader>("frame");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("group name read, refused")
        << header(ReadRequest, 6, SystemData, UserGroupNameBlock, 0, 0) << Refused
        << QStringLiteral("设备拒绝读取音效6的名称:窗口中显示的不是设备中的值。");
    QTest::newRow("crossover write, refused")
        << header(WriteRequest, 0, OutputData, 2, 32, 8) << Refused
        << QStringLiteral("设备拒绝写入输出通道3的分频:窗口中的值未存入设备。");
    QTest::newRow("band write, unanswered")
        << header(WriteRequest, 0, OutputData, 0, 4, 8) << Unanswered
        << QStringLiteral("设备未应答输出通道1的第5段均衡的写入:窗口中的值可能未存入设备。");
    QTest::newRow("whole record of a group")
        << header(WriteRequest, 2, OutputData, 11, 0, 296) << Refused
        << QStringLiteral("设备拒绝写入音效2的输出通道12:窗口中的值未存入设备。");
    QTest::newRow("input record read, unanswered")
        << header(ReadRequest, 0, InputData, 6, WholeRecord, 0) << Unanswered
        << QStringLiteral("设备未应答输入通道7的读取:窗口中显示的可能不是设备中的值。");
    QTest::newRow("input level")
        << header(WriteRequest, 0, InputData, 0, 7, 8) << Refused
        << QStringLiteral("设备拒绝写入输入通道1的静音、相位、电平与延时:窗口中的值未存入设备。");
    QTest::newRow("main volume block")
        << header(WriteRequest, 0, SystemData, SystemData1Block, 0, 8) << Refused
        << QStringLiteral("设备拒绝写入主音量、静音与音源:窗口中的值未存入设备。");
    QTest::newRow("status poll, refused")
        << header(ReadRequest, 0, SystemData, LightDataBlock, 0, 0) << Refused
        << QStringLiteral("设备拒绝读取播放状态:窗口中显示的不是设备中的值。"
                          "窗口会自行重复这一读取，下次连接之前不再提示。");
    QTest::newRow("music list entry, unanswered")
        << header(ReadRequest, 0, SystemData, LightDataBlock, 0, 3) << Unanswered
        << QStringLiteral("设备未应答音乐文件列表的读取:窗口中显示的可能不是设备中的值。"
                          "窗口会自行重复这一读取，下次连接之前不再提示。");
    QTest::newRow("unknown block")
        << header(WriteRequest, 0, SystemData, 0x42, 0, 4) << Refused
        << QStringLiteral("设备拒绝写入系统数据块42:窗口中的值未存入设备。");
}

void tst_LinkNotice::texts()
{
    QFETCH(FrameHeader, frame);
    QFETCH(int, reason);
    QFETCH(QString, text);
    QCOMPARE(LinkNotice::text(frame, reason), text);
}

// The read of group 6's name is refused every time: it is written up to the bound and given
// up, the window says so, and the rest of the read-out behind it still fills the records.
void tst_LinkNotice::readRefusedForEver()
{
    device().reset();
    device().loadFactoryRecords();
    // Set before the window links, so the refusal hits during the first read-out.
    device().refuseAlways(ReadRequest, 6, SystemData, UserGroupNameBlock);
    m_widget w(1);
    w.ui->LinkButton->click();
    // The notice comes only once the refusals run out, hence the long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(w.m_linkNotice && w.m_linkNotice->isVisible(), 10000);
    QVERIFY(WindowHarness::settle(w));
    QCOMPARE(w.m_linkNotice->text(),
             QStringLiteral("设备拒绝读取音效6的名称:窗口中显示的不是设备中的值。"));
    // One first send plus one repeat per allowed refusal: with a bound of 3 the device would count
    // 4 frames.
    QCOMPARE(countFrames(ReadRequest, 6, SystemData, UserGroupNameBlock),
             w.m_model->m_sendingThread->m_maxRefusals + 1);
    // Each output record, compared as 296 bytes, equals the device's, and each input record
    // exists, so the read-out went on past the given-up read.
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(w.m_model->m_outputs.value(uint8_t(ch))), 296),
            device().outputRecord(ch));
        QVERIFY(w.m_model->m_inputs.value(uint8_t(ch)));
    }
    // The progress dialog is gone and the model still runs: giving up a read ends neither the
    // read-out nor the model.
    QVERIFY(!w.m_progressDialog->isVisible());
    QVERIFY(w.m_model->m_running);
}

// A strip's mute goes unanswered: the write is dropped and the window says that its value may
// not be the device's.
void tst_LinkNotice::writeUnanswered()
{
    std::unique_ptr<m_widget> w = WindowHarness::connectedWindow();
    QVERIFY(w);
    QObject::disconnect(w->m_model->m_sendingThread, &MessageSendingThread::Sig_SendLightData,
                        w->m_model, nullptr);
    QVERIFY(WindowHarness::settle(*w));
    // A bound of one unanswered try with one dropped answer lets the mute write be given up after
    // its first silence, so the notice comes quickly.
    w->m_model->m_sendingThread->m_maxUnanswered = 1;
    device().dropAnswerNext(1);
    w->m_muteButtons.at(0)->click();
    QTRY_VERIFY_WITH_TIMEOUT(w->m_linkNotice && w->m_linkNotice->isVisible(), 10000);
    QCOMPARE(w->m_linkNotice->text(),
             QStringLiteral("设备未应答输出通道1的静音、相位、电平与延时的写入:"
                            "窗口中的值可能未存入设备。"));
    QVERIFY(w->m_model->m_running);
}

// A unit that refuses every status poll: each poll is given up and the next idle turn asks
// again. The notice tells it once in a connection, however often it is closed, also over a
// minute's worth of given-up polls; an edit the unit leaves unanswered is still told, and
// the next connection tells the poll once more.
void tst_LinkNotice::refusedPollToldOncePerConnection()
{
    std::unique_ptr<m_widget> w = WindowHarness::connectedWindow();
    QVERIFY(w);
    // Counts every frame the model reports as given up, polls included.
    QSignalSpy givenUp(w->m_model, &MessageModel::sig_FrameNotAccepted);
    device().refuseAlways(ReadRequest, 0, SystemData, LightDataBlock);
    QStringList shown;
    const auto closeNotice = [&] {
        if (w->m_linkNotice && w->m_linkNotice->isVisible()) {
            shown << w->m_linkNotice->text();
            w->m_linkNotice->close();
        }
    };
    // Closes any notice on each check so that a second telling would be recorded; twenty given-up
    // polls prove the poll kept repeating.
    QVERIFY(QTest::qWaitFor(
        [&] {
            closeNotice();
            return givenUp.size() >= 20;
        },
        20000));
    const FrameHeader poll = header(ReadRequest, 0, SystemData, LightDataBlock, 0, 0);
    // Six hundred more refusals of the same poll, each followed by a close, must still leave one
    // telling.
    for (int i = 0; i < 600; ++i) {
        emit w->m_model->sig_FrameNotAccepted(poll, Refused);
        closeNotice();
    }
    const QString pollLine = LinkNotice::text(poll, Refused);
    QCOMPARE(shown, QStringList{pollLine});

    // Only the poll is held back: an unanswered write in the same connection is still told.
    w->m_model->m_sendingThread->m_maxUnanswered = 1;
    device().dropAnswerNext(1);
    w->m_muteButtons.at(0)->click();
    QTRY_VERIFY_WITH_TIMEOUT(w->m_linkNotice->isVisible(), 10000);
    QCOMPARE(w->m_linkNotice->text(),
             QStringLiteral("设备未应答输出通道1的静音、相位、电平与延时的写入:"
                            "窗口中的值可能未存入设备。"));
    closeNotice();

    // Two clicks drop the link and link again, opening a new connection in which the poll may be
    // told once more.
    w->ui->LinkButton->click();
    w->ui->LinkButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->LinkButton->text(), QStringLiteral("已连接"), 10000);
    QVERIFY(QTest::qWaitFor(
        [&] {
            closeNotice();
            // Three lines: the poll, the write, then the poll again after relinking.
            return shown.size() == 3;
        },
        20000));
    QCOMPARE(shown.last(), pollLine);
    // A further second of refused polls must add no fourth line.
    QTest::qWait(1000);
    closeNotice();
    QCOMPARE(shown.size(), 3);
}

// A notice told while a dialog is open goes over that dialog, which alone takes input then,
// and takes the keyboard; it stays with the window once the dialog closes.
void tst_LinkNotice::noticesOverAnOpenDialog()
{
    // The window stays unlinked; both notices come from signals emitted by hand.
    device().reset();
    m_widget w(1);
    w.show();
    QDialog dialog(&w);
    bool told = false;
    // A zero-delay shot runs inside dialog.exec(), while the dialog is modal; the guard accepts it
    // even when a check returns early, or exec() would never return.
    QTimer::singleShot(0, &dialog, [&] {
        const auto closeAtEnd = qScopeGuard([&dialog] { dialog.accept(); });
        emit w.m_model->sig_FrameNotAccepted(header(WriteRequest, 0, OutputData, 2, 5, 8),
                                             Unanswered);
        // A stored delay of 2000 above its maximum of 960 on one output.
        RecordRanges::Report report;
        report.count = 1;
        report.path = QStringLiteral("outPut[2].delay");
        report.value = 2000;
        report.max = 960;
        emit w.m_model->sig_StoredValuesOutOfRange(report);
        for (QMessageBox* notice : {w.m_linkNotice.data(), w.m_storedValuesNotice.data()}) {
            QVERIFY(notice != nullptr);
            QCOMPARE(notice->parentWidget(), &dialog);
            QVERIFY(notice->isVisible());
        }
        // The stored-values notice, told last, takes the keyboard.
        QTRY_COMPARE(QApplication::activeWindow(), w.m_storedValuesNotice.data());
        told = true;
    });
    dialog.exec();
    QVERIFY(told);
    // After the dialog closes, both notices belong to the window and are still shown.
    for (QMessageBox* notice : {w.m_linkNotice.data(), w.m_storedValuesNotice.data()}) {
        QCOMPARE(notice->parentWidget(), &w);
        QVERIFY(notice->isVisible());
    }
}

// The two test functions defined below are declared in the class, so moc registers them like the
// others.
QTEST_MAIN(tst_LinkNotice)
#include "tst_linknotice.moc"

void tst_LinkNotice::editsTakenAsTheDeviceGoes_data()
{
    QTest::addColumn<QString>("when");
    // Where the edits are taken relative to the removal, and the places the notice must name as
    // not written.
    QTest::addColumn<QStringList>("told");
    const QString mute1 = QStringLiteral("输出通道1的静音、相位、电平与延时");
    QTest::newRow("queued in the turn of the removal") << "queued" << QStringList{mute1};
    QTest::newRow("refused by the link already closed") << "closed" << QStringList{mute1};
    QTest::newRow("three waiting for their answers")
        << "waiting"
        << QStringList{mute1, QStringLiteral("输出通道2的静音、相位、电平与延时"),
                       QStringLiteral("输出通道3的静音、相位、电平与延时")};
}

// Edits the window takes while the device goes are each named as not written; once the
// device is back the window shows what it holds.
void tst_LinkNotice::editsTakenAsTheDeviceGoes()
{
    QFETCH(QString, when);
    QFETCH(QStringList, told);
    std::unique_ptr<m_widget> w = WindowHarness::connectedWindow();
    QVERIFY(w);
    const QByteArray held[] = {device().outputRecord(0), device().outputRecord(1),
                               device().outputRecord(2)};
    // One edit on each of outputs 1 to 3: a mute, a polarity and a volume of 100.
    const auto edit = [&w] {
        w->m_muteButtons.at(0)->click();
        w->m_polarityButtons.at(1)->click();
        emit w->m_volumeSpinBoxes.at(2)->editingFinished(100);
    };
    // The first answer waits three seconds, so once the device holds one frame the other two are
    // still queued when it goes.
    if (when == "waiting") {
        // The first in flight, the two others behind it.
        device().delayAnswerNext(1, 3000);
        edit();
        QVERIFY(device().waitForFrames(1, 3000));
        device().detach();
    } else if (when == "queued") {
        // Detach and click in one turn, before the window has seen the link close.
        device().detach();
        w->m_muteButtons.at(0)->click();
    } else {
        // Waits, up to five seconds, until the model reports the link closed, so the click meets a
        // closed link.
        device().detach();
        QElapsedTimer clock;
        clock.start();
        while (w->m_model->linkOpen() && clock.elapsed() < 5000)
            QThread::msleep(2);
        QVERIFY(!w->m_model->linkOpen());
        w->m_muteButtons.at(0)->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(w->m_linkNotice && w->m_linkNotice->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->LinkButton->text(), QStringLiteral("未连接"), 10000);
    // Every place edited is named in one notice, in the order of the edits.
    QCOMPARE(w->m_linkNotice->text(), LinkNotice::notDelivered(told));

    device().attach();
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->LinkButton->text(), QStringLiteral("已连接"), 10000);
    QVERIFY(WindowHarness::settle(*w));
    // The one in flight may have reached the device; the others did not.
    for (int ch = when == "waiting" ? 1 : 0; ch < 3; ++ch)
        QCOMPARE(device().outputRecord(ch), held[ch]);
    output shown[3];
    // After relinking, the model's records equal the device's.
    for (int ch = 0; ch < 3; ++ch) {
        std::memcpy(&shown[ch], device().outputRecord(ch).constData(), sizeof(output));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->m_model->m_outputs.value(ch)), 296),
                 device().outputRecord(ch));
    }
    // The widgets show the device's values: mute checked when the stored mute is zero, polarity
    // when it is nonzero, the volume as the whole gain.
    QCOMPARE(w->m_muteButtons.at(0)->isChecked(), shown[0].mute == 0);
    QCOMPARE(w->m_polarityButtons.at(1)->isChecked(), shown[1].polar != 0);
    QCOMPARE(int(w->m_volumeSpinBoxes.at(2)->value()), int(shown[2].gain));
}
