#include "CustomToolButton.h"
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
    QStringList warnings;
    QVERIFY(QTest::qWaitFor(
        [&] {
            warnings << takeWarnings();
            return !warnings.isEmpty();
        },
        15000));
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

QTEST_MAIN(tst_PresetBatches)
#include "tst_presetbatches.moc"
