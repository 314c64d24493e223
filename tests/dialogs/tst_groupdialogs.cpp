#include "CustomProgressDialog.h"
#include "CustomToolButton.h"
#include "GroupDialogFixture.h"
#include "MainMuteGuard.h"
#include "PresetCorpus.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "ui_sound_effect_call_dialog.h"
#include "ui_sound_effect_save_dialog.h"

#include "UserProfile.h"

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextCodec>

using namespace grouptest;
using Fault = emu::EmulatedProcessor::Fault;

// The two group dialogs end to end: the frames each action writes, what the device and the
// records hold afterwards, and what a cut-short batch tells.
class tst_GroupDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void namesAndMarks();
    void nameDialog();
    void contextMenu();
    void saveToGroup_data();
    void saveToGroup();
    void saveDialogButtons_data();
    void saveDialogButtons();
    void markIsDrawn();
    void recall();
    void recallOfUnnamedGroupAsks();
    void secondRecallKeepsItsMute();
    void recallCutShort_data();
    void recallCutShort();
    void recallRefusedWhileConnected();
    void refusedWhileBeingRead();
    void deleteGroup();
    void offlineRefusals();
    void singleFileRoundTrip();
    void allFileRoundTrip_data();
    void allFileRoundTrip();
    void backupWithOutOfRangeValues();
    void importBeyondShownRanges_data();
    void importBeyondShownRanges();
    void exportCutShort_data();
    void exportCutShort();
    void exportAbandonedByClosing();
    void importCutShort_data();
    void importCutShort();
    void malformedFilesChangeNothing();
    void fileDialogsStartOnDesktop();
    void saveToComputer_data();
    void saveToComputer();
    void importFromComputer_data();
    void importFromComputer();

private:
    void connectAndHold(int seed = 1);
    // Waits for the batch's progress to finish and the queue to drain.
    bool settled()
    {
        return QTest::qWaitFor([this] { return m_model->m_queue.isEmpty(); }, 30000);
    }
    QStringList expectedMuted(const QStringList& inner) const;

    MessageModel* m_model = nullptr;
    CustomProgressDialog* m_progress = nullptr;
    PresetRecords m_held;
};

void tst_GroupDialogs::init()
{
    device().reset();
    m_model = new MessageModel(QStringLiteral("DSP-ZQV-12-V1.0."));
    m_progress = new CustomProgressDialog(QStringLiteral("正在处理"), 0, 100);
    connect(m_model, &MessageModel::sig_TaskProgress, m_progress,
            &CustomProgressDialog::slot_taskProgress);
}

void tst_GroupDialogs::cleanup()
{
    takeWarnings();
    takeConfirmations();
    delete m_model;
    delete m_progress;
    m_model = nullptr;
}

void tst_GroupDialogs::connectAndHold(int seed)
{
    QVERIFY(linktest::connectModel(*m_model));
    linktest::quietPolls(*m_model);
    QTRY_VERIFY(m_model->m_queue.isEmpty());
    m_held = presettest::distinctRecords(seed);
    holdOnBoth(*m_model, m_held);
    device().clearLog();
}

namespace {
// Rows of a unit that acknowledges writes and of one that answers them with the bytes stored.
void answerForms()
{
    QTest::addColumn<bool>("writesAnsweredWithData");
    QTest::newRow("writes acknowledged") << false;
    QTest::newRow("writes answered with the bytes stored") << true;
}

// The device answers from now on as the row says.
void answerAsTheRowSays()
{
    QFETCH(bool, writesAnsweredWithData);
    emu::AnswerForm form;
    form.writesAnsweredWithData = writesAnsweredWithData;
    device().setAnswerForm(form);
}
} // namespace

QStringList tst_GroupDialogs::expectedMuted(const QStringList& inner) const
{
    const QString block144 = frame(0xB3, 0, 4, 0x90, 0, 8);
    return QStringList{block144} + inner + QStringList{block144};
}

void tst_GroupDialogs::namesAndMarks()
{
    // A slot is read up to its first 0x00 or 0xFF byte.
    System& s = m_model->m_systemData;
    const char name[] = {'A', 'b', 0, 'c', 'D'};
    std::memcpy(s.UserGropName[1], name, sizeof name);
    std::fill(std::begin(s.UserGropName[2]), std::end(s.UserGropName[2]), uint8_t(0xFF));
    s.UserGropName[2][0] = 0;
    s.UserGropName[2][1] = 'Z';
    const char erasedAfter[] = {'R', 'o', 'a', 'd', char(0xFF), 'x'};
    std::memcpy(s.UserGropName[4], erasedAfter, sizeof erasedAfter);
    s.CEffect = 4;
    s.SEffect = 0;
    sound_effect_call_dialog call(m_model, m_progress);
    call.UpdateData();
    QCOMPARE(call.m_groupButtons.size(), 6);
    QCOMPARE(call.m_groupButtons[1]->text(), QStringLiteral("Ab"));
    QCOMPARE(call.m_groupButtons[2]->text(), QStringLiteral("音效3"));
    QCOMPARE(call.m_groupButtons[4]->text(), QStringLiteral("Road"));
    QCOMPARE(call.m_groupButtons[0]->text(), QStringLiteral("音效1"));
    QCOMPARE(call.m_groupButtons[5]->property("id").toString(), QStringLiteral("6"));
    for (int k = 0; k < 6; ++k)
        QCOMPARE(call.m_groupButtons[k]->property("type").toString(),
                 k == 3 ? QStringLiteral("selected") : QString());
    sound_effect_save_dialog save(m_model, m_progress);
    for (CustomToolButton* b : save.m_groupButtons)
        QCOMPARE(b->property("type").toString(), QString());
    QVERIFY(save.ui->singleCheckBox->isChecked());
    save.ui->AllcheckBox->click();
    QVERIFY(!save.ui->singleCheckBox->isChecked());
}

void tst_GroupDialogs::nameDialog()
{
    UserGroupNameDialog dialog;
    answerName(QStringLiteral("Bass1"));
    QCOMPARE(dialog.ask(QStringLiteral("音效2")), QStringLiteral("Bass1"));

    // Escape, the close button, Cancel and an emptied line all give no name, also after a
    // confirmed run.
    const std::function<void(UserGroupNameDialog*)> endings[] = {
        [](UserGroupNameDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](UserGroupNameDialog* d) { d->close(); },
        [](UserGroupNameDialog* d) { d->ui->pushButtonCancel->click(); },
        [](UserGroupNameDialog* d) {
            d->ui->lineEdit->clear();
            d->ui->pushButtonOk->click();
        },
    };
    for (const auto& end : endings) {
        whenModal<UserGroupNameDialog>(end);
        QCOMPARE(dialog.ask(QStringLiteral("Bass1")), QString());
        QCOMPARE(dialog.name(), QString());
    }

    // At most six letters, digits or Han characters; a proposal outside that is still shown.
    dialog.setName(QStringLiteral("a-b c!"));
    QCOMPARE(dialog.ui->lineEdit->text(), QStringLiteral("a-b c!"));
    dialog.ui->lineEdit->clear();
    QTest::keyClicks(dialog.ui->lineEdit, QStringLiteral("ab-c 1"));
    for (const QString& han : {QStringLiteral("低"), QStringLiteral("音")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, han);
        QApplication::sendEvent(dialog.ui->lineEdit, &press);
    }
    QTest::keyClicks(dialog.ui->lineEdit, QStringLiteral("xyz"));
    QCOMPARE(dialog.ui->lineEdit->text(), QStringLiteral("abc1低音"));
}

void tst_GroupDialogs::contextMenu()
{
    CustomToolButton button;
    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (QMenu* menu = button.findChild<QMenu*>()) {
            for (QAction* a : menu->actions())
                shown << a->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&button, &event);
    QCOMPARE(shown, (QStringList{"删除音效", "读取音效", "写入音效"}));
}

void tst_GroupDialogs::saveToGroup_data()
{
    answerForms();
}

// The live records go into the group; the device's answers leave the live records alone.
void tst_GroupDialogs::saveToGroup()
{
    connectAndHold();
    answerAsTheRowSays();
    sound_effect_save_dialog dialog(m_model, m_progress);
    QSignalSpy live(m_model, &MessageModel::sig_OutputData1ValueChange);
    answerName(QStringLiteral("Road"));
    dialog.m_groupButtons[2]->click();
    QVERIFY(settled());
    QStringList expected{frame(0xB3, 3, 4, 0x86, 0, 16)};
    for (int ch = 0; ch < 12; ++ch)
        expected << frame(0xB3, 3, 3, ch, 0, 296);
    expected << frame(0xB3, 0, 4, 0x96, 0, 8);
    QCOMPARE(frameList(), expected);
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(device().outputRecord(ch, 3), bytesOf(&m_held.outputs[ch], sizeof(output)));
    QCOMPARE(device().groupName(3), QByteArray("Road").leftJustified(16, '\0'));
    QCOMPARE(int(m_model->m_systemData.SEffect), 3);
    QCOMPARE(int(uint8_t(device().systemImage().at(47))), 3);
    QCOMPARE(dialog.m_groupButtons[2]->text(), QStringLiteral("Road"));
    QTRY_COMPARE(dialog.m_groupButtons[2]->property("type").toString(), QStringLiteral("selected"));
    QVERIFY(takeWarnings().isEmpty());
    QCOMPARE(live.size(), 0);

    // Cancelling the name sends nothing.
    device().clearLog();
    whenModal<UserGroupNameDialog>(
        [](UserGroupNameDialog* d) { d->ui->pushButtonCancel->click(); });
    dialog.m_groupButtons[4]->click();
    QTest::qWait(50);
    QVERIFY(device().receivedFrames().isEmpty());
}

void tst_GroupDialogs::saveDialogButtons_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: the name is saved
    QTest::newRow("five Han characters in UTF-8")
        << QByteArray("UTF-8") << QStringLiteral("低音增强版") << QString();
    QTest::newRow("six Han characters need 18 bytes in UTF-8")
        << QByteArray("UTF-8") << QStringLiteral("低音增强版本") << QStringLiteral("占18字节");
    QTest::newRow("Han characters in Latin-1")
        << QByteArray("ISO-8859-1") << QStringLiteral("低音") << QStringLiteral("无法保存的字符");
    QTest::newRow("six letters in Latin-1") << QByteArray("ISO-8859-1") << "Bass12" << QString();
}

// No button stays down once the name dialog has gone; a name that the slot cannot hold whole
// is refused before anything is written; a saved button shows what the slot holds.
void tst_GroupDialogs::saveDialogButtons()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    connectAndHold();
    QTextCodec* local = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName(codec));
    sound_effect_save_dialog dialog(m_model, m_progress);
    dialog.UpdateData();
    const QString shown = dialog.m_groupButtons[3]->text();

    whenModal<UserGroupNameDialog>(
        [](UserGroupNameDialog* d) { d->ui->pushButtonCancel->click(); });
    QTest::mousePress(dialog.m_groupButtons[3], Qt::LeftButton);
    answerName(name);
    QTest::mousePress(dialog.m_groupButtons[4], Qt::LeftButton);
    QVERIFY(settled());
    for (CustomToolButton* b : dialog.m_groupButtons)
        QVERIFY2(!b->isDown(), qPrintable(b->text()));
    QCOMPARE(dialog.m_groupButtons[3]->text(), shown);

    const QStringList warnings = takeWarnings();
    const QByteArray slot = device().groupName(5);
    QTextCodec::setCodecForLocale(local);
    if (!refusal.isEmpty()) {
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(refusal), qPrintable(warnings.first()));
        QVERIFY(device().receivedFrames().isEmpty());
        QCOMPARE(bytesOf(m_model->m_systemData.UserGropName[4], 16),
                 bytesOf(m_held.system.UserGropName[4], 16));
        return;
    }
    QVERIFY(warnings.isEmpty());
    QCOMPARE(slot, QTextCodec::codecForName(codec)->fromUnicode(name).leftJustified(16, '\0'));
    QCOMPARE(dialog.m_groupButtons[4]->text(), name);
    QTRY_COMPARE(dialog.m_groupButtons[4]->property("type").toString(), QStringLiteral("selected"));
}

// The application's style sheet draws the selection mark on a group button.
void tst_GroupDialogs::markIsDrawn()
{
    QFile sheet(":/qss/m_widget.qss");
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    m_model->m_systemData.CEffect = 2;
    sound_effect_call_dialog dialog(m_model, m_progress);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (CustomToolButton* b : dialog.m_groupButtons)
        b->setText(QString());
    // The left halves: the buttons' widths may differ by a pixel.
    const QRect half(QPoint(0, 0), dialog.m_groupButtons[0]->size() / 2);
    const QImage marked = dialog.m_groupButtons[1]->grab(half).toImage();
    const QImage plain = dialog.m_groupButtons[0]->grab(half).toImage();
    const QImage other = dialog.m_groupButtons[2]->grab(half).toImage();
    qApp->setStyleSheet(QString());
    QCOMPARE(plain, other);
    QVERIFY(marked != plain);
}

// A group without a name asks before all 12 outputs are replaced; "否" sends nothing. A named
// group recalls at once.
void tst_GroupDialogs::recallOfUnnamedGroupAsks()
{
    connectAndHold();
    std::fill(std::begin(m_model->m_systemData.UserGropName[3]),
              std::end(m_model->m_systemData.UserGropName[3]), uint8_t(0));
    sound_effect_call_dialog dialog(m_model, m_progress);
    QString question;
    answerQuestion(QStringLiteral("否"), &question);
    QTest::mousePress(dialog.m_groupButtons[3], Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY2(question.contains("音效4") && question.contains("12"), qPrintable(question));
    QVERIFY(!dialog.m_groupButtons[3]->isDown());
    QVERIFY(device().receivedFrames().isEmpty());

    answerQuestion(QStringLiteral("是"), &question);
    dialog.m_groupButtons[3]->click();
    QVERIFY(settled());
    QCOMPARE(linktest::framesOf(0xB4, 3, 11), 1);
    QCOMPARE(frameList().size(), 15);
    QCOMPARE(bytesOf(m_model->m_outputs.value(11), sizeof(output)),
             bytesOf(&m_held.groups[3][11], sizeof(output)));

    // A slot whose first byte is 0x00 holds no name, whatever follows.
    device().clearLog();
    std::fill(std::begin(m_model->m_systemData.UserGropName[2]),
              std::end(m_model->m_systemData.UserGropName[2]), uint8_t(0xFF));
    m_model->m_systemData.UserGropName[2][0] = 0;
    m_model->m_systemData.UserGropName[2][1] = 'Z';
    answerQuestion(QStringLiteral("否"), &question);
    dialog.m_groupButtons[2]->click();
    QTest::qWait(50);
    QVERIFY2(question.contains("音效3"), qPrintable(question));
    QVERIFY(device().receivedFrames().isEmpty());

    // A named group: no question at all (one would block the click).
    device().clearLog();
    dialog.m_groupButtons[1]->click();
    QVERIFY(settled());
    QCOMPARE(frameList().size(), 15);
    QCOMPARE(bytesOf(m_model->m_outputs.value(0), sizeof(output)),
             bytesOf(&m_held.groups[1][0], sizeof(output)));
}

void tst_GroupDialogs::recall()
{
    connectAndHold();
    m_model->m_systemData.CEffect = 1;
    sound_effect_call_dialog dialog(m_model, m_progress);
    QSignalSpy shown(m_model, &MessageModel::sig_OutputData1ValueChange);
    dialog.m_groupButtons[4]->click();
    QVERIFY(settled());
    QStringList inner;
    for (int ch = 0; ch < 12; ++ch)
        inner << frame(0xB4, 5, 3, ch, 0, 0);
    inner << frame(0xB3, 0, 4, 0x96, 0, 8);
    QCOMPARE(frameList(), expectedMuted(inner));
    QCOMPARE(shown.size(), 12);
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(bytesOf(m_model->m_outputs.value(uint8_t(ch)), sizeof(output)),
                 bytesOf(&m_held.groups[4][ch], sizeof(output)));
    QCOMPARE(int(uint8_t(device().systemImage().at(5))), int(m_held.system.MainvolMuteFlg));
    // Every mark is cleared first; the recalled group's button gets it once done.
    QTRY_COMPARE(dialog.m_groupButtons[4]->property("type").toString(), QStringLiteral("selected"));
    QCOMPARE(dialog.m_groupButtons[0]->property("type").toString(), QString());
    QVERIFY(takeWarnings().isEmpty());
}

void tst_GroupDialogs::secondRecallKeepsItsMute()
{
    connectAndHold();
    sound_effect_call_dialog dialog(m_model, m_progress);
    dialog.m_groupButtons[1]->click();
    dialog.m_groupButtons[2]->click(); // while the first still drains
    QVERIFY(settled());
    QCOMPARE(linktest::framesOf(0xB3, 4, 0x90), 4);
    QCOMPARE(frameList().size(), 30);
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(bytesOf(m_model->m_outputs.value(uint8_t(ch)), sizeof(output)),
                 bytesOf(&m_held.groups[2][ch], sizeof(output)));
    QTRY_COMPARE(dialog.m_groupButtons[2]->property("type").toString(), QStringLiteral("selected"));
    QCOMPARE(dialog.m_groupButtons[1]->property("type").toString(), QString());
}

void tst_GroupDialogs::recallCutShort_data()
{
    QTest::addColumn<int>("k");
    QTest::newRow("removed at the mute") << 1;
    QTest::newRow("removed at channel 5") << 7;
    QTest::newRow("removed at the restore") << 15;
}

void tst_GroupDialogs::recallCutShort()
{
    QFETCH(int, k);
    connectAndHold();
    sound_effect_call_dialog dialog(m_model, m_progress);
    device().armFault(Fault::Remove, k);
    dialog.m_groupButtons[1]->click();
    QTRY_VERIFY_WITH_TIMEOUT(warningsShown() > 0, 15000);
    const QStringList warnings = takeWarnings();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains("输出可能仍处于静音"), qPrintable(warnings.first()));
    for (CustomToolButton* b : dialog.m_groupButtons)
        QCOMPARE(b->property("type").toString(), QString());
    QVERIFY(m_model->m_storeToMap);
    QVERIFY(!m_progress->isVisible());
    // The link is gone: the state is written with the next connection.
    QVERIFY(MainMuteGuard::of(m_model)->restorePending());
    QCOMPARE(int(m_model->m_systemData.MainvolMuteFlg), int(m_held.system.MainvolMuteFlg));
}

// The device stays connected and refuses one of the recall's reads every time: the warning
// says how many frames it did not accept and promises no rewrite; the device's mute state is
// written again at once, with the device's own block 144.
void tst_GroupDialogs::recallRefusedWhileConnected()
{
    connectAndHold();
    device().refuseAlways(ReadRequest, 2, OutputData, 5);
    sound_effect_call_dialog dialog(m_model, m_progress);
    dialog.m_groupButtons[1]->click();
    QTRY_VERIFY_WITH_TIMEOUT(warningsShown() > 0, 15000);
    QCOMPARE(takeWarnings(),
             QStringList{"读取音效未完成。\n设备未接受其中1帧，提示框中列出了它们。"});
    QVERIFY(settled());
    QVERIFY(!MainMuteGuard::of(m_model)->restorePending());
    QTRY_VERIFY(!MainMuteGuard::of(m_model)->batchRunning());
    System expected = m_held.system;
    expected.SEffect = expected.CEffect = 2;
    QCOMPARE(device().systemImage().left(56), bytesOf(&expected, 56));
    QCOMPARE(bytesOf(&m_model->m_systemData, 56), bytesOf(&expected, 56));
    QCOMPARE(linktest::framesOf(ReadRequest, OutputData, 5),
             m_model->m_sendingThread->m_maxRefusals + 1);
    for (CustomToolButton* b : dialog.m_groupButtons)
        QCOMPARE(b->property("type").toString(), QString());
}

void tst_GroupDialogs::deleteGroup()
{
    connectAndHold();
    sound_effect_call_dialog dialog(m_model, m_progress);
    dialog.UpdateData();
    answerQuestion(QStringLiteral("取消"));
    dialog.m_groupButtons[1]->m_deleteAction->trigger();
    QTest::qWait(50);
    QVERIFY(device().receivedFrames().isEmpty());
    QCOMPARE(dialog.m_groupButtons[1]->text(),
             QString::fromLatin1(reinterpret_cast<const char*>(m_held.system.UserGropName[1])));

    answerQuestion(QStringLiteral("确认"));
    dialog.m_groupButtons[1]->m_deleteAction->trigger();
    QVERIFY(settled());
    QCOMPARE(frameList(), QStringList{frame(0xB3, 2, 4, 0x86, 0, 16)});
    QCOMPARE(device().groupName(2), QByteArray(16, '\0'));
    QCOMPARE(dialog.m_groupButtons[1]->text(), QStringLiteral("音效2"));
    QCOMPARE(device().outputRecord(3, 2), bytesOf(&m_held.groups[1][3], sizeof(output)));
}

// Connected, its lock number not read yet: a recall or a save names that cause and sends
// nothing.
void tst_GroupDialogs::refusedWhileBeingRead()
{
    m_model->access()->followLock();
    connectAndHold();
    sound_effect_call_dialog call(m_model, m_progress);
    sound_effect_save_dialog save(m_model, m_progress);
    call.m_groupButtons[1]->click();
    QCOMPARE(takeWarnings(), QStringList{QStringLiteral("正在读取设备，未执行。")});
    save.m_groupButtons[1]->click();
    QCOMPARE(takeWarnings(), QStringList{QStringLiteral("正在读取设备，未执行。")});
    QTest::qWait(100);
    QVERIFY(device().receivedFrames().isEmpty());
}

void tst_GroupDialogs::offlineRefusals()
{
    const PresetRecords before = presettest::distinctRecords(3);
    holdOnBoth(*m_model, before);
    sound_effect_save_dialog save(m_model, m_progress);
    sound_effect_call_dialog call(m_model, m_progress);
    QFile file("all.dspAll");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PresetFile::allFile(presettest::distinctRecords(8), QString()));
    file.close();

    file.setFileName("one.dspSingle");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PresetFile::singleFile(presettest::distinctRecords(9), QString()));
    file.close();

    // Each says why it does nothing, before it asks anything or changes a record.
    const std::function<void()> actions[] = {
        [&] { save.m_groupButtons[0]->click(); },
        [&] { call.m_groupButtons[0]->click(); },
        [&] { call.m_groupButtons[0]->m_deleteAction->trigger(); },
        [&] { save.startSaveAllGroups("out.dspAll"); },
        // The all file is refused before a file is chosen: no file dialog comes.
        [&] {
            save.ui->AllcheckBox->setChecked(true);
            save.ui->singleCheckBox->setChecked(false);
            bool chooserShown = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&chooserShown] {
                if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    chooserShown = true;
                    chooser->reject();
                }
            });
            watch.start(10);
            save.saveToComputer();
            QVERIFY(!chooserShown);
        },
        [&] { call.importDspAllFromFile("all.dspAll"); },
        [&] { call.importDspSingleFromFile("one.dspSingle"); },
        [&] { emit call.ui->pushButton_12->pressed(); },
    };
    for (const auto& act : actions) {
        act();
        QCOMPARE(takeWarnings(), QStringList{QStringLiteral("设备未连接，未执行。")});
    }
    QVERIFY(!QFile::exists("out.dspAll"));
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), before));
    QVERIFY(device().receivedFrames().isEmpty());
}

void tst_GroupDialogs::singleFileRoundTrip()
{
    connectAndHold();
    const PresetRecords before = modelAndGroups(*m_model);
    sound_effect_save_dialog save(m_model, m_progress);
    save.saveSingleGroupFile("set.dspSingle");
    QVERIFY(device().receivedFrames().isEmpty());
    QVERIFY(QFile::exists("set.dspSingle"));
    QVERIFY(takeWarnings().isEmpty());
    const QStringList saved = takeConfirmations();
    QCOMPARE(saved.size(), 1);
    QVERIFY2(saved.first().startsWith("已保存到文件") && saved.first().contains("set.dspSingle"),
             qPrintable(saved.first()));
    QDir().mkdir("taken.dspSingle"); // a write that fails is told
    save.saveSingleGroupFile("taken.dspSingle");
    QCOMPARE(takeWarnings().size(), 1);

    // The records change, then the file brings them back, on the device too.
    holdOnBoth(*m_model, presettest::distinctRecords(40));
    device().clearLog();
    sound_effect_call_dialog call(m_model, m_progress);
    call.importDspSingleFromFile("set.dspSingle");
    QVERIFY(settled());
    QStringList inner;
    for (int ch = 0; ch < 12; ++ch)
        inner << frame(0xB3, 0, 3, ch, 0, 296);
    QCOMPARE(frameList(), expectedMuted(inner));
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(bytesOf(m_model->m_outputs.value(uint8_t(ch)), sizeof(output)),
                 bytesOf(&before.outputs[ch], sizeof(output)));
        QCOMPARE(device().outputRecord(ch), bytesOf(&before.outputs[ch], sizeof(output)));
    }
    QVERIFY(takeWarnings().isEmpty());
    QTRY_COMPARE(confirmationsShown(), QStringList{"导入完成。"});
}

void tst_GroupDialogs::allFileRoundTrip_data()
{
    answerForms();
}

void tst_GroupDialogs::allFileRoundTrip()
{
    connectAndHold();
    answerAsTheRowSays();
    const PresetRecords before = modelAndGroups(*m_model);
    sound_effect_save_dialog save(m_model, m_progress);
    QSignalSpy live(m_model, &MessageModel::sig_OutputData1ValueChange);
    save.startSaveAllGroups("all.dspAll");
    QVERIFY(!m_model->m_storeToMap);
    QTRY_VERIFY_WITH_TIMEOUT(!save.m_collecting, 30000);
    QVERIFY(m_model->m_storeToMap);
    QCOMPARE(live.size(), 0);
    QStringList inner;
    for (int g = 1; g <= 6; ++g)
        for (int ch = 0; ch < 12; ++ch)
            inner << frame(0xB4, g, 3, ch, 0xAB, 0);
    QCOMPARE(frameList(), expectedMuted(inner));
    QVERIFY(QFile::exists("all.dspAll"));
    QVERIFY(takeWarnings().isEmpty());

    // Everything changes, on both sides; the import brings every record back.
    holdOnBoth(*m_model, presettest::distinctRecords(50));
    device().clearLog();
    sound_effect_call_dialog call(m_model, m_progress);
    QSignalSpy loudness(m_model, &MessageModel::sig_SystemData4ValueChange);
    QSignalSpy inputs(m_model, &MessageModel::sig_InPutDataValueChange);
    call.importDspAllFromFile("all.dspAll");
    QVERIFY(settled());
    QStringList all{frame(0xB3, 0, 4, 0x90, 0, 8), frame(0xB3, 0, 4, 0x91, 0, 24),
                    frame(0xB3, 0, 4, 0x92, 0, 8), frame(0xB3, 0, 4, 0x96, 0, 8),
                    frame(0xB3, 0, 4, 0x97, 0, 8)};
    for (int ch = 0; ch < 12; ++ch)
        all << frame(0xB3, 0, 3, ch, 0, 296);
    for (int ch = 0; ch < 12; ++ch)
        all << frame(0xB3, 0, 2, ch, 0, 80);
    for (int g = 1; g <= 6; ++g) {
        all << frame(0xB3, g, 4, 0x86, 0, 16);
        for (int ch = 0; ch < 12; ++ch)
            all << frame(0xB3, g, 3, ch, 0, 296);
    }
    QCOMPARE(frameList(), expectedMuted(all));
    QCOMPARE(loudness.size(), 1);
    QCOMPARE(inputs.size(), 12);

    // The lock number stays the model's own, and so does the amplifier switch while it asks
    // for its code.
    const System kept = presettest::distinctRecords(50).system;
    QVERIFY(m_model->m_ampPasswordRequired != 0);
    QCOMPARE(m_model->m_systemData.Pawss, kept.Pawss);
    QCOMPARE(m_model->m_systemData.IsAPEn, kept.IsAPEn);
    PresetRecords after = modelAndGroups(*m_model);
    after.system.Pawss = before.system.Pawss;
    after.system.IsAPEn = before.system.IsAPEn;
    std::copy(std::begin(before.system.reserved), std::end(before.system.reserved),
              after.system.reserved);
    QVERIFY(presettest::sameRecords(after, before));
    QVERIFY2(presettest::sameRecords(deviceRecords(), modelAndGroups(*m_model)),
             "records and device agree");
    QVERIFY(takeWarnings().isEmpty());
    QTRY_VERIFY(confirmationsShown().contains(QStringLiteral("导入完成。")));
}

// A backup of a device with a group slot never stored and a level out of range: "否" changes
// nothing; "是" restores every other value exactly, the level at its bound and the slot empty.
void tst_GroupDialogs::backupWithOutOfRangeValues()
{
    connectAndHold();
    PresetRecords held = m_held;
    std::fill(std::begin(held.groups[3]), std::end(held.groups[3]), output{});
    held.outputs[6].gain = 700;
    holdOnBoth(*m_model, held);
    sound_effect_save_dialog save(m_model, m_progress);
    save.startSaveAllGroups("backup.dspAll");
    QTRY_VERIFY_WITH_TIMEOUT(!save.m_collecting, 30000);
    QVERIFY(QFile::exists("backup.dspAll"));
    takeConfirmations();

    const PresetRecords other = presettest::distinctRecords(50);
    holdOnBoth(*m_model, other);
    device().clearLog();
    sound_effect_call_dialog call(m_model, m_progress);
    QString question;
    answerQuestion(QStringLiteral("否"), &question);
    call.importDspAllFromFile("backup.dspAll");
    QVERIFY2(question.contains("共1个") && question.contains("当前设置，输出通道7，电平为700") &&
                 question.contains("0到600") && question.contains("outPuts[0].outPut[6].gain"),
             qPrintable(question));
    QTest::qWait(50);
    QVERIFY(device().receivedFrames().isEmpty());
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), other));
    QVERIFY(takeWarnings().isEmpty());

    answerQuestion(QStringLiteral("是"), &question);
    call.importDspAllFromFile("backup.dspAll");
    QVERIFY(settled());
    QVERIFY(takeWarnings().isEmpty());
    QTRY_COMPARE(confirmationsShown(), QStringList{"导入完成。"});
    PresetRecords expected = held;
    expected.outputs[6].gain = 600;
    // The lock number, the amplifier switch while it asks for its code, and the system's
    // unnamed bytes stay the model's own.
    expected.system.Pawss = other.system.Pawss;
    expected.system.IsAPEn = other.system.IsAPEn;
    std::copy(std::begin(other.system.reserved), std::end(other.system.reserved),
              expected.system.reserved);
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), expected));
    QVERIFY(presettest::sameRecords(deviceRecords(), expected));
    QCOMPARE(device().outputRecord(0, 4), QByteArray(sizeof(output), '\0'));
}

namespace {
// Values a file may hold that the controls cannot show, put into a file's records or, with
// shown, at the bounds the import brings them to.
void crossedSingle(PresetRecords* r, bool shown)
{
    r->outputs[1].polar = shown ? 1 : 3;
    r->outputs[4].hFreq = 12000;
    r->outputs[4].lFreq = shown ? 12000 : 3000;
}

void beyondAll(PresetRecords* r, bool shown)
{
    System& s = r->system;
    s.inputSource = shown ? 6 : 9;
    s.MainvolMuteFlg = shown ? 1 : 2;
    s.IsAutoBT = shown ? 1 : 3;
    s.Noise = shown ? 9 : 12;
    s.attenuation = shown ? 100 : 150;
    s.Bootsource = shown ? 6 : 9;
    // No control shows these: they go as the file holds them.
    s.Shutdowndelay = 200;
    s.CEffect = 9;
    r->outputs[0].mute = shown ? 1 : 2;
    r->inputs[2].polar = shown ? 1 : 2;
    r->groups[2][5].hFreq = 10306;
    r->groups[2][5].lFreq = shown ? 10306 : 9173;
}

struct BeyondFile
{
    const char* name;
    bool all;
    void (*edit)(PresetRecords*, bool shown);
    QStringList asked; // parts of the question
};

const QList<BeyondFile>& beyondFiles()
{
    static const QList<BeyondFile> files = {
        {"single file: a crossed pair and a polarity",
         false,
         crossedSingle,
         {"共2个", "当前设置，输出通道2，相位为3，允许范围为0到1"}},
        {"all file: sources, flags, levels, a crossed pair in a group",
         true,
         beyondAll,
         {"共9个", "系统设置，主音源为9，允许范围为0到6", "（system.inputSource）"}},
    };
    return files;
}
} // namespace

void tst_GroupDialogs::importBeyondShownRanges_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < beyondFiles().size(); ++i)
        QTest::newRow(beyondFiles().at(i).name) << i;
}

// A file with values the controls cannot show asks before anything changes: Escape and "否"
// change and write nothing; "是" brings each to its bound and takes every other value exactly.
void tst_GroupDialogs::importBeyondShownRanges()
{
    QFETCH(int, row);
    const BeyondFile& c = beyondFiles().at(row);
    const bool all = c.all;
    connectAndHold();
    PresetRecords file = presettest::distinctRecords(20);
    c.edit(&file, false);
    const QString path = all ? "beyond.dspAll" : "beyond.dspSingle";
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(all ? PresetFile::allFile(file, QString()) : PresetFile::singleFile(file, QString()));
    out.close();
    sound_effect_call_dialog call(m_model, m_progress);
    const auto import = [&] {
        if (all)
            call.importDspAllFromFile(path);
        else
            call.importDspSingleFromFile(path);
    };

    const PresetRecords onDevice = deviceRecords();
    QString question;
    whenModal<QMessageBox>([&question](QMessageBox* box) {
        question = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    import();
    for (const QString& part : c.asked)
        QVERIFY2(question.contains(part), qPrintable(question));
    answerQuestion(QStringLiteral("否"), &question);
    import();
    QTest::qWait(50);
    QVERIFY(device().receivedFrames().isEmpty());
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), m_held));
    QVERIFY(presettest::sameRecords(deviceRecords(), onDevice));
    QVERIFY(takeWarnings().isEmpty());

    answerQuestion(QStringLiteral("是"), &question);
    import();
    QVERIFY(settled());
    QVERIFY(takeWarnings().isEmpty());
    QTRY_COMPARE(confirmationsShown(), QStringList{"导入完成。"});
    PresetRecords expected = m_held;
    if (all) {
        expected = file;
        c.edit(&expected, true);
        // The lock number, the amplifier switch while it asks for its code, and the system's
        // unnamed bytes stay the model's own.
        expected.system.Pawss = m_held.system.Pawss;
        expected.system.IsAPEn = m_held.system.IsAPEn;
        std::copy(std::begin(m_held.system.reserved), std::end(m_held.system.reserved),
                  expected.system.reserved);
    } else {
        PresetRecords shown = file;
        c.edit(&shown, true);
        std::copy(std::begin(shown.outputs), std::end(shown.outputs), expected.outputs);
    }
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), expected));
    QVERIFY(presettest::sameRecords(deviceRecords(), expected));
}

void tst_GroupDialogs::exportCutShort_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("k");
    QTest::newRow("removed at the mute") << int(Fault::Remove) << 1;
    QTest::newRow("removed in group 3") << int(Fault::Remove) << 30;
    QTest::newRow("removed at the restore") << int(Fault::Remove) << 74;
    QTest::newRow("reply of group 6 dropped") << int(Fault::DropAnswer) << 70;
}

void tst_GroupDialogs::exportCutShort()
{
    QFETCH(int, fault);
    QFETCH(int, k);
    connectAndHold();
    m_model->m_sendingThread->m_maxUnanswered = 1;
    const PresetRecords before = modelAndGroups(*m_model);
    sound_effect_save_dialog save(m_model, m_progress);
    device().armFault(Fault(fault), k);
    save.startSaveAllGroups("cut.dspAll");
    QTRY_VERIFY_WITH_TIMEOUT(!save.m_collecting, 20000);
    QCOMPARE(takeWarnings().size(), 1);
    QVERIFY(m_model->m_storeToMap);
    QVERIFY(!QFile::exists("cut.dspAll"));
    QVERIFY(!m_progress->isVisible());
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), before));
}

void tst_GroupDialogs::exportAbandonedByClosing()
{
    connectAndHold();
    device().setPacing(true);
    const PresetRecords before = modelAndGroups(*m_model);
    auto* save = new sound_effect_save_dialog(m_model, m_progress);
    save->startSaveAllGroups("closed.dspAll");
    QTRY_VERIFY(device().receivedFrames().size() >= 5);
    delete save;
    QVERIFY(m_model->m_storeToMap);
    QCOMPARE(takeWarnings().size(), 1);
    QVERIFY(settled());
    QTest::qWait(100);
    QVERIFY(!QFile::exists("closed.dspAll"));
    QVERIFY2(presettest::sameRecords(modelAndGroups(*m_model), before),
             "late replies of the batch stay out of the live records");
}

void tst_GroupDialogs::importCutShort_data()
{
    QTest::addColumn<int>("k");
    QTest::newRow("removed in the system blocks") << 3;
    QTest::newRow("removed in group 2") << 50;
    QTest::newRow("removed at the restore") << 109;
}

void tst_GroupDialogs::importCutShort()
{
    QFETCH(int, k);
    connectAndHold();
    QFile file("in.dspAll");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PresetFile::allFile(presettest::distinctRecords(60), QString()));
    file.close();
    sound_effect_call_dialog call(m_model, m_progress);
    device().armFault(Fault::Remove, k);
    call.importDspAllFromFile("in.dspAll");
    QTRY_VERIFY_WITH_TIMEOUT(warningsShown() > 0, 15000);
    QCOMPARE(takeWarnings().size(), 1);
    QVERIFY(!m_progress->isVisible());
    QVERIFY(m_model->m_storeToMap);
}

void tst_GroupDialogs::malformedFilesChangeNothing()
{
    connectAndHold();
    const PresetRecords before = modelAndGroups(*m_model);
    const PresetRecords onDevice = deviceRecords();
    sound_effect_call_dialog call(m_model, m_progress);
    auto corpus = presettest::malformedCorpus();
    corpus.append({"above-size-cap", QByteArray()});
    for (const auto& item : corpus) {
        const QString path = item.first + ".dspAll";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(item.second);
        if (item.first == "above-size-cap")
            QVERIFY(file.resize(PresetFile::SizeCap + 1));
        file.close();
        call.importDspAllFromFile(path);
        QCOMPARE(takeWarnings().size(), 1);
        QTest::qWait(20);
        QVERIFY2(device().receivedFrames().isEmpty(), qPrintable(item.first));
        QVERIFY2(presettest::sameRecords(modelAndGroups(*m_model), before), qPrintable(item.first));
    }
    QVERIFY(presettest::sameRecords(deviceRecords(), onDevice));
}

void tst_GroupDialogs::fileDialogsStartOnDesktop()
{
    const QByteArray home = qgetenv("HOME");
    QTemporaryDir profile;
    qputenv("HOME", profile.path().toLocal8Bit());
    const QString without = UserProfile::desktopFolder();
    QDir(profile.path()).mkdir("Desktop");
    const QString with = UserProfile::desktopFolder();
    qputenv("HOME", home);
    QCOMPARE(without, profile.path());
    QCOMPARE(with, profile.path() + "/Desktop");
}

void tst_GroupDialogs::saveToComputer_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("single, no suffix typed") << false << "preset"
                                             << "preset.dspSingle";
    QTest::newRow("single, suffix typed") << false << "kept.dspSingle"
                                          << "kept.dspSingle";
    QTest::newRow("all, no suffix typed") << true << "every"
                                          << "every.dspAll";
    QTest::newRow("cancelled") << false << ""
                               << "";
}

// The save button asks for a file name and writes the chosen kind under it.
void tst_GroupDialogs::saveToComputer()
{
    QFETCH(bool, all);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    connectAndHold();
    QTemporaryDir folder;
    sound_effect_save_dialog save(m_model, m_progress);
    if (all)
        save.ui->AllcheckBox->click();
    FileDialogSeen seen;
    answerFileDialog(typed.isEmpty() ? QString() : folder.filePath(typed), &seen);
    emit save.ui->pushButton_12->pressed();
    QTRY_VERIFY_WITH_TIMEOUT(!save.m_collecting, 30000);
    QCOMPARE(seen.caption, QStringLiteral("选择文件"));
    QCOMPARE(seen.folder, UserProfile::desktopFolder());
    QCOMPARE(seen.filters, QStringList{all ? "*.dspAll" : "*.dspSingle"});
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    QVERIFY(takeWarnings().isEmpty());
    if (written.isEmpty())
        return;
    QByteArray text;
    QString error;
    QVERIFY(PresetFile::read(folder.filePath(written), &text, &error));
    PresetRecords back = presettest::distinctRecords(70);
    back.inputs = m_held.inputs;
    PresetFault fault;
    const ImportStatus status = all ? PresetFile::importAll(text, &back, false, &fault)
                                    : PresetFile::importSingle(text, &back, &fault);
    QVERIFY2(status == ImportStatus::Imported, qPrintable(fault.text()));
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(bytesOf(&back.outputs[ch], sizeof(output)),
                 bytesOf(&m_held.outputs[ch], sizeof(output)));
    if (all)
        QCOMPARE(bytesOf(&back.groups[5][11], sizeof(output)),
                 bytesOf(&m_held.groups[5][11], sizeof(output)));
}

void tst_GroupDialogs::importFromComputer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("warning");
    const QByteArray single = PresetFile::singleFile(presettest::distinctRecords(20), QString());
    const QByteArray all = PresetFile::allFile(presettest::distinctRecords(20), QString());
    QTest::newRow("single file") << "in.dspSingle" << single << true << "";
    QTest::newRow("all file, suffix in capitals") << "in.DSPALL" << all << true << "";
    QTest::newRow("single file not JSON")
        << "broken.dspSingle" << QByteArray("{\"info\": [") << false << "Parsing failed";
    QByteArray broken;
    for (const auto& item : presettest::malformedCorpus())
        if (item.first == "level-text")
            broken = item.second;
    QTest::newRow("all file with a text for a number")
        << "broken.dspAll" << broken << false << QStringLiteral("文件已损坏，未导入。\n");
    QTest::newRow("only a byte-order mark") << "bom.dspSingle" << QByteArray("\xEF\xBB\xBF")
                                            << false << "Unable to read file or file is empty";
    QTest::newRow("other suffix") << "in.json" << single << false << "";
    QTest::newRow("cancelled") << "" << QByteArray() << false << "";
}

// The import button asks for a file and imports it by its suffix; a broken file is told and
// changes nothing.
void tst_GroupDialogs::importFromComputer()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, imported);
    QFETCH(QString, warning);
    connectAndHold();
    const PresetRecords before = modelAndGroups(*m_model);
    const PresetRecords onDevice = deviceRecords();
    QTemporaryDir folder;
    QString path;
    if (!name.isEmpty()) {
        path = folder.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    sound_effect_call_dialog call(m_model, m_progress);
    FileDialogSeen seen;
    answerFileDialog(path, &seen);
    emit call.ui->pushButton_12->pressed();
    QVERIFY(settled());
    QCOMPARE(seen.caption, QStringLiteral("选择文件"));
    QCOMPARE(seen.folder, UserProfile::desktopFolder());
    QCOMPARE(seen.filters, QStringList{"DSP 文件 (*.dspSingle *.dspAll)"});
    const QStringList warnings = takeWarnings();
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
    if (!imported) {
        QVERIFY(device().receivedFrames().isEmpty());
        QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), before));
        QVERIFY(presettest::sameRecords(deviceRecords(), onDevice));
        return;
    }
    const PresetRecords file = presettest::distinctRecords(20);
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(bytesOf(m_model->m_outputs.value(uint8_t(ch)), sizeof(output)),
                 bytesOf(&file.outputs[ch], sizeof(output)));
        QCOMPARE(device().outputRecord(ch), bytesOf(&file.outputs[ch], sizeof(output)));
    }
}

QTEST_MAIN(tst_GroupDialogs)
#include "tst_groupdialogs.moc"
