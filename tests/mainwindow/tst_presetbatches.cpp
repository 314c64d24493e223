#include "CustomToolButton.h"
#include "DeviceSteps.h"
#include "MainMuteGuard.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"
#include "PresetFixture.h"
#include "WindowHarness.h"
#include "m_widget.h"
#include "sound_effect_call_dialog.h"
#include "ui_m_widget.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <cstring>

using namespace WindowHarness;

namespace {
int volumeOf(const QByteArray& system)
{
    return uint8_t(system.at(2)) | uint8_t(system.at(3)) << 8;
}

bool isStatusRead(const QByteArray& frame)
{
    emu::Request request;
    return emu::ProcessorFrames::parse(frame, &request) &&
           request.frameType == emu::ProcessorFrames::Read && request.dataType == SystemData &&
           request.channel == LightDataBlock;
}

// The texts of the warnings shown; they are closed.
QStringList takeWarnings()
{
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            if (box->icon() == QMessageBox::Warning)
                texts << box->text();
            box->close();
        }
    }
    return texts;
}

// Waits for the first warnings and takes them; none after 15 s.
QStringList waitForWarnings()
{
    QStringList warnings;
    if (!QTest::qWaitFor(
            [&] {
                warnings << takeWarnings();
                return !warnings.isEmpty();
            },
            15000))
        qWarning() << "no warning shown";
    return warnings;
}

// Everything the device stores.
QList<QByteArray> deviceContents()
{
    QList<QByteArray> contents{device().systemImage()};
    for (int ch = 0; ch < 12; ++ch) {
        contents << device().outputRecord(ch) << device().inputRecord(ch);
        for (int g = 1; g <= 6; ++g)
            contents << device().outputRecord(ch, g);
    }
    return contents;
}

void answerQuestion(const QString& buttonText, const std::function<void()>& before)
{
    steps::whenModal("QMessageBox", [buttonText, before](QWidget* widget) {
        before();
        for (QAbstractButton* button : static_cast<QMessageBox*>(widget)->buttons())
            if (button->text() == buttonText)
                button->click();
    });
}
} // namespace

// Recall and import batches in the main window: the main controls they write against the
// status replies that overtake them, and the main mute a cut-short batch leaves behind.
class tst_PresetBatches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useTemporarySettings(); }
    void cleanup() { takeWarnings(); }
    void allImportOvertakesStatusReply();
    void muteRestoredAfterLinkLoss();
    void allImportCutShortLeavesTheDevice_data();
    void allImportCutShortLeavesTheDevice();
};

// A status reply in flight when the import starts tells the device's old volume and source;
// the window and the device keep the file's.
void tst_PresetBatches::allImportOvertakesStatusReply()
{
    auto w = connectedWindow();
    QVERIFY(w);
    device().changeAtDevice(132, 1, 5);
    QTRY_COMPARE(w->ui->Main_Sour_comboBox->currentOriginalIndex(), 5);
    QVERIFY(settle(*w));
    PresetRecords file = presettest::distinctRecords(4);
    file.system.main_vol = 124;
    file.system.inputSource = 2;
    QFile out("in.dspAll");
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(PresetFile::allFile(file, QString()));
    out.close();

    // The idle polls stop; one status read goes out, its answer held back across the start.
    QObject::disconnect(w->m_model->m_sendingThread, &MessageSendingThread::Sig_SendLightData,
                        w->m_model, nullptr);
    QVERIFY(settle(*w));
    sound_effect_call_dialog call(w->m_model, w->m_progressDialog, w.get());
    device().clearLog();
    device().delayAnswerNext(1, 1500);
    QSignalSpy replies(w->m_model, &MessageModel::Sig_LightDataValueChange);
    w->m_model->ReadLightData();
    QVERIFY(QTest::qWaitFor([] { return !device().receivedFrames().isEmpty(); }, 5000));
    QVERIFY(isStatusRead(device().receivedFrames().first()));
    call.importDspAllFromFile("in.dspAll");
    QVERIFY(replies.isEmpty());
    QVERIFY(settle(*w));
    QCOMPARE(replies.size(), 1);
    QVERIFY(takeWarnings().isEmpty());
    const QByteArray system = device().systemImage();
    QCOMPARE(volumeOf(system), 124);
    QCOMPARE(int(uint8_t(system.at(0))), 2);
    QCOMPARE(int(w->m_model->m_systemData.main_vol), 124);
    QCOMPARE(int(w->m_model->m_systemData.inputSource), 2);
    QCOMPARE(w->ui->Main_Vol_Slider->value(), 124);
    QCOMPARE(w->ui->Main_Sour_comboBox->currentOriginalIndex(), 2);
    QVERIFY(!w->ui->MainMuteButton->isChecked());
}

// The link goes between the recall's mute and its restore: the warning says so, and the state
// is written first thing once the device is back.
void tst_PresetBatches::muteRestoredAfterLinkLoss()
{
    auto w = connectedWindow();
    QVERIFY(w);
    std::memcpy(w->m_model->m_systemData.UserGropName[1], "Road", 4);
    sound_effect_call_dialog call(w->m_model, w->m_progressDialog, w.get());
    device().armFault(emu::EmulatedProcessor::Fault::Remove, 4);
    call.m_groupButtons[1]->click();
    const QStringList warnings = waitForWarnings();
    QVERIFY(!warnings.isEmpty());
    QVERIFY2(warnings.first().contains(QStringLiteral("输出可能仍处于静音")),
             qPrintable(warnings.first()));
    QCOMPARE(int(uint8_t(device().systemImage().at(5))), 0);
    QVERIFY(MainMuteGuard::of(w->m_model)->restorePending());

    device().clearLog();
    device().attach();
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->LinkButton->text(), QStringLiteral("已连接"), 10000);
    QVERIFY(settle(*w));
    const QList<emu::Request> sent = writes();
    QVERIFY(!sent.isEmpty());
    QCOMPARE(labels(sent).first(), QStringLiteral("system 0x90"));
    QCOMPARE(int(uint8_t(sent.first().payload.at(5))), 1);
    QCOMPARE(int(uint8_t(device().systemImage().at(5))), 1);
    QCOMPARE(int(w->m_model->m_systemData.MainvolMuteFlg), 1);
    QVERIFY(!w->ui->MainMuteButton->isChecked());
    QVERIFY(!MainMuteGuard::of(w->m_model)->restorePending());
}

void tst_PresetBatches::allImportCutShortLeavesTheDevice_data()
{
    QTest::addColumn<int>("removeAt"); // 0: unplugged while the range question is open
    QTest::addColumn<QString>("warning");
    // The answer finds the device gone: the import is refused before anything changes.
    QTest::newRow("unplugged at the range question") << 0 << QStringLiteral("设备未连接，未执行。");
    QTest::newRow("removed at the file's first block")
        << 2
        << QStringLiteral("导入未完成。\n与设备的连接已断开。\n"
                          "输出可能仍处于静音。设备恢复连接后，将重新写入原来的静音状态。");
}

// An all import whose file has a level out of range, answered "是", cut short or refused by
// the loss of the device: the warning tells what happened, and once the device is back it holds
// nothing of the file, its main volume, remote timer, mixer flag and mute included; the window
// shows the device's values.
void tst_PresetBatches::allImportCutShortLeavesTheDevice()
{
    QFETCH(int, removeAt);
    QFETCH(QString, warning);
    auto w = connectedWindow();
    QVERIFY(w);
    const QList<QByteArray> before = deviceContents();
    PresetRecords file = presettest::distinctRecords(4);
    file.system.main_vol = 124;
    file.system.RemoutTimer = 7;
    file.system.Ismixer = 1;
    file.system.MainvolMuteFlg = 0;
    file.outputs[6].gain = 700;
    QFile out("cut.dspAll");
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(PresetFile::allFile(file, QString()));
    out.close();

    sound_effect_call_dialog call(w->m_model, w->m_progressDialog, w.get());
    answerQuestion(QStringLiteral("是"), [&] {
        if (removeAt > 0) {
            device().armFault(emu::EmulatedProcessor::Fault::Remove, removeAt);
            return;
        }
        device().detach();
        QTRY_COMPARE_WITH_TIMEOUT(w->ui->LinkButton->text(), QStringLiteral("未连接"), 5000);
    });
    call.importDspAllFromFile("cut.dspAll");
    QCOMPARE(waitForWarnings(), QStringList{warning});

    device().attach();
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->LinkButton->text(), QStringLiteral("已连接"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!MainMuteGuard::of(w->m_model)->batchRunning(), 10000);
    QVERIFY(settle(*w));
    QVERIFY(deviceContents() == before);
    const QByteArray system = device().systemImage();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&w->m_model->m_systemData), 56),
             system.left(56));
    QCOMPARE(w->ui->Main_Vol_Slider->value(), volumeOf(system));
    QVERIFY(!w->ui->MainMuteButton->isChecked());
    QVERIFY(!MainMuteGuard::of(w->m_model)->restorePending());
}

QTEST_MAIN(tst_PresetBatches)
#include "tst_presetbatches.moc"
