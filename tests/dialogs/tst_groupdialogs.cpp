/*
 * Tests the sound-effect group call and save dialogs end to end against the emulated processor
 * through the GroupDialogTest fixture, with a fresh model started before each test and stopped
 * after it. Each test builds a dialog on the shared m_model and m_progress and drives its group
 * buttons, name dialog, question boxes or context menu. It then compares the frames the device
 * logged, the device's stored group slots, the model's records and the warnings collected by
 * takeWarnings. Answers for modal dialogs (answerName, answerQuestion, whenModal) are arranged
 * before the click that opens them, so that order matters. settled() is verified before frames are
 * compared.
 */
#include "CustomToolButton.h"
#include "GroupDialogTest.h"
#include "MainMuteGuard.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "ui_sound_effect_call_dialog.h"
#include "ui_sound_effect_save_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTextCodec>

using namespace grouptest;
using Fault = emu::EmulatedProcessor::Fault;

// The two group dialogs and the sound-effect groups on the device, end to end: the frames each
// action writes, what the device and the records hold afterwards, and what a cut-short batch
// tells.
class tst_GroupDialogs : public GroupDialogTest
{
    Q_OBJECT

private slots:
    // init and cleanup bracket every test, so no test sees another's model, device log or
    // warnings.
    void init() { startModel(); }
    void cleanup() { stopModel(); }
    void namesAndMarks();
    void nameDialog();
    void contextMenu();
    void saveToGroup_data();
    void saveToGroup();
    void saveDialogButtons_data();
    void saveDialogButtons();
    void markIsDrawn();
    void recallOfUnnamedGroupAsks();
    void recall();
    void secondRecallKeepsItsMute();
    void recallCutShort_data();
    void recallCutShort();
    void recallRefusedWhileConnected();
    void deleteGroup();
    void refusedWhileBeingRead();
    void offlineRefusals();
};

void tst_GroupDialogs::namesAndMarks()
{
    // A slot is read up to its first 0x00 or 0xFF byte.
    System& s = m_model->m_systemData;
    // Reads as "Ab": the zero byte ends the name, so the 'c' and 'D' after it are ignored.
    const char name[] = {'A', 'b', 0, 'c', 'D'};
    std::memcpy(s.UserGropName[1], name, sizeof name);
    // Slot 2 is all 0xFF except a leading 0x00 and a 'Z', so it holds no name and its button falls
    // back to the default label built from index 2 + 1.
    std::fill(std::begin(s.UserGropName[2]), std::end(s.UserGropName[2]), uint8_t(0xFF));
    s.UserGropName[2][0] = 0;
    s.UserGropName[2][1] = 'Z';
    // Reads as "Road": the 0xFF byte ends the name before the 'x'.
    const char erasedAfter[] = {'R', 'o', 'a', 'd', char(0xFF), 'x'};
    std::memcpy(s.UserGropName[4], erasedAfter, sizeof erasedAfter);
    // CEffect is one-based for the call dialog's mark: 4 marks button index 3. With SEffect 0, the
    // save dialog marks no button.
    s.CEffect = 4;
    s.SEffect = 0;
    sound_effect_call_dialog call(m_model, m_progress);
    call.UpdateData();
    // The call dialog shows six group buttons, indices 0..5.
    QCOMPARE(call.m_groupButtons.size(), 6);
    QCOMPARE(call.m_groupButtons[1]->text(), QStringLiteral("Ab"));
    QCOMPARE(call.m_groupButtons[2]->text(), QStringLiteral("音效3"));
    QCOMPARE(call.m_groupButtons[4]->text(), QStringLiteral("Road"));
    QCOMPARE(call.m_groupButtons[0]->text(), QStringLiteral("音效1"));
    // The "id" property is one-based: button index 5 carries "6".
    QCOMPARE(call.m_groupButtons[5]->property("id").toString(), QStringLiteral("6"));
    for (int k = 0; k < 6; ++k)
        QCOMPARE(call.m_groupButtons[k]->property("type").toString(),
                 k == 3 ? QStringLiteral("selected") : QString());
    sound_effect_save_dialog save(m_model, m_progress);
    for (CustomToolButton* b : save.m_groupButtons)
        QCOMPARE(b->property("type").toString(), QString());
    // The single and all choices exclude each other: clicking the all box clears the single box,
    // which starts checked.
    QVERIFY(save.ui->singleCheckBox->isChecked());
    save.ui->AllcheckBox->click();
    QVERIFY(!save.ui->singleCheckBox->isChecked());
}

void tst_GroupDialogs::nameDialog()
{
    // No model is needed here: the name dialog is driven on its own through ask(), which returns
    // the accepted name or an empty string.
    UserGroupNameDialog dialog;
    answerName(QStringLiteral("Bass1"));
    // answerName arranges "Bass1" for the next name dialog, and ask() returns it even though the
    // proposal passed in is different.
    QCOMPARE(dialog.ask(QStringLiteral("音效2")), QStringLiteral("Bass1"));

    // Escape, the close button, Cancel and an emptied line all give no name, also after a
    // confirmed run.
    const std::function<void(UserGroupNameDialog*)> endings[] = {
        [](UserGroupNameDialog* d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](UserGroupNameDialog* d) { d->close(); },
        [](UserGroupNameDialog* d) { d->ui->pushButtonCancel->click(); },
        [](UserGroupNameDialog* d) {
            // Clearing the line and pressing OK counts as no name, just as a cancel does.
            d->ui->lineEdit->clear();
            d->ui->pushButtonOk->click();
        },
    };
    // Each ending is arranged before ask() opens the dialog. Both the returned name and name()
    // must come back empty, even after an earlier confirmed run.
    for (const auto& end : endings) {
        whenModal<UserGroupNameDialog>(end);
        QCOMPARE(dialog.ask(QStringLiteral("Bass1")), QString());
        QCOMPARE(dialog.name(), QString());
    }

    // At most six letters, digits or Han characters; a proposal outside that is still shown.
    dialog.setName(QStringLiteral("a-b c!"));
    // setName shows the proposal unfiltered; only typed input is filtered.
    QCOMPARE(dialog.ui->lineEdit->text(), QStringLiteral("a-b c!"));
    dialog.ui->lineEdit->clear();
    // Of "ab-c 1", the '-' and the space are dropped, leaving "abc1".
    QTest::keyClicks(dialog.ui->lineEdit, QStringLiteral("ab-c 1"));
    for (const QString& han : {QStringLiteral("低"), QStringLiteral("音")}) {
        // Each Han character is sent as a raw key press with key code 0 that carries only the
        // text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, han);
        QApplication::sendEvent(dialog.ui->lineEdit, &press);
    }
    // "xyz" is rejected whole: a, b, c, 1, 低, 音 already make six characters, the limit.
    QTest::keyClicks(dialog.ui->lineEdit, QStringLiteral("xyz"));
    QCOMPARE(dialog.ui->lineEdit->text(), QStringLiteral("abc1低音"));
}

void tst_GroupDialogs::contextMenu()
{
    CustomToolButton button;
    QStringList shown;
    // The zero-delay timer fires once events are processed with the menu open. It finds the menu
    // as the button's child, records its action texts in order and closes it so the event handling
    // returns.
    QTimer::singleShot(0, [&] {
        if (QMenu* menu = button.findChild<QMenu*>()) {
            for (QAction* a : menu->actions())
                shown << a->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&button, &event);
    // Three actions, in this order, are expected in the button's context menu.
    QCOMPARE(shown, (QStringList{"删除音效", "读取音效", "写入音效"}));
}

void tst_GroupDialogs::saveToGroup_data()
{
    // The rows come from answerForms(); saveToGroup applies the current row with
    // answerAsTheRowSays().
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
    // Button index 2 saves to group 3, which is the group number the expected frames and device
    // slot carry.
    dialog.m_groupButtons[2]->click();
    QVERIFY(settled());
    // The expected order is one group-3 frame first, then one frame for each channel 0..11, then a
    // closing frame with group 0.
    QStringList expected{frame(0xB3, 3, 4, 0x86, 0, 16)};
    for (int ch = 0; ch < 12; ++ch)
        expected << frame(0xB3, 3, 3, ch, 0, 296);
    expected << frame(0xB3, 0, 4, 0x96, 0, 8);
    QCOMPARE(frameList(), expected);
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(device().outputRecord(ch, 3), bytesOf(&m_held.outputs[ch], sizeof(output)));
    // The stored name is padded to the 16-byte slot with zero bytes.
    QCOMPARE(device().groupName(3), QByteArray("Road").leftJustified(16, '\0'));
    QCOMPARE(int(m_model->m_systemData.SEffect), 3);
    // The byte at offset 47 of the device's system image must follow the model's new SEffect of 3.
    QCOMPARE(int(uint8_t(device().systemImage().at(47))), 3);
    QCOMPARE(dialog.m_groupButtons[2]->text(), QStringLiteral("Road"));
    QTRY_COMPARE(dialog.m_groupButtons[2]->property("type").toString(), QStringLiteral("selected"));
    QVERIFY(takeWarnings().isEmpty());
    // No live-output change signal may fire: the device's answers must not overwrite the live
    // records.
    QCOMPARE(live.size(), 0);

    // Cancelling the name sends nothing.
    device().clearLog();
    // The name dialog is cancelled before the click opens it. The short wait gives any queued
    // frame time to reach the log before it is checked.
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
    // Five Han characters take 15 bytes in UTF-8 and fit the 16-byte slot.
    QTest::newRow("five Han characters in UTF-8")
        << QByteArray("UTF-8") << QStringLiteral("低音增强版") << QString();
    // Six Han characters take 6 x 3 = 18 bytes, more than the 16-byte slot holds, so the name is
    // refused.
    QTest::newRow("six Han characters need 18 bytes in UTF-8")
        << QByteArray("UTF-8") << QStringLiteral("低音增强版本") << QStringLiteral("占18字节");
    // Latin-1 cannot encode Han characters at all, so this name is refused.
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
    // The locale codec is swapped for the row's codec, which decides the byte length and
    // encodability of the name. It is restored after the slot and warnings are read.
    QTextCodec* local = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName(codec));
    sound_effect_save_dialog dialog(m_model, m_progress);
    dialog.UpdateData();
    // Button 3's label is remembered: pressing it and then cancelling the name must leave the
    // label as it was.
    const QString shown = dialog.m_groupButtons[3]->text();

    whenModal<UserGroupNameDialog>(
        [](UserGroupNameDialog* d) { d->ui->pushButtonCancel->click(); });
    // Only a press is sent, with no release, so a button left pressed down by the modal dialog
    // would show in the isDown check.
    QTest::mousePress(dialog.m_groupButtons[3], Qt::LeftButton);
    answerName(name);
    // Button index 4 saves to slot 5, which is read back from the device below.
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
        // A refused name sends no frame, and the model's slot 4 keeps the bytes held at
        // connection.
        QVERIFY(device().receivedFrames().isEmpty());
        QCOMPARE(bytesOf(m_model->m_systemData.UserGropName[4], 16),
                 bytesOf(m_held.system.UserGropName[4], 16));
        return;
    }
    QVERIFY(warnings.isEmpty());
    // The slot must hold the name in the row's encoding, padded with zero bytes to 16.
    QCOMPARE(slot, QTextCodec::codecForName(codec)->fromUnicode(name).leftJustified(16, '\0'));
    QCOMPARE(dialog.m_groupButtons[4]->text(), name);
    QTRY_COMPARE(dialog.m_groupButtons[4]->property("type").toString(), QStringLiteral("selected"));
}

// The application's style sheet draws the selection mark on a group button.
void tst_GroupDialogs::markIsDrawn()
{
    QFile sheet(":/qss/m_widget.qss");
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    // The style sheet is applied to the whole application and cleared again before the
    // comparisons, so a failing check does not leave it set for later tests.
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // CEffect 2 marks button index 1, the one grabbed as marked.
    m_model->m_systemData.CEffect = 2;
    sound_effect_call_dialog dialog(m_model, m_progress);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Labels are cleared so that only the selection mark can make the grabbed images differ.
    for (CustomToolButton* b : dialog.m_groupButtons)
        b->setText(QString());
    // The left halves: the buttons' widths may differ by a pixel.
    const QRect half(QPoint(0, 0), dialog.m_groupButtons[0]->size() / 2);
    const QImage marked = dialog.m_groupButtons[1]->grab(half).toImage();
    const QImage plain = dialog.m_groupButtons[0]->grab(half).toImage();
    const QImage other = dialog.m_groupButtons[2]->grab(half).toImage();
    qApp->setStyleSheet(QString());
    // Two unmarked buttons must look the same and the marked one different, which shows the mark
    // comes from the style sheet's "type" rule.
    QCOMPARE(plain, other);
    QVERIFY(marked != plain);
}

// A group without a name asks before all 12 outputs are replaced; "否" sends nothing. A named
// group recalls at once.
void tst_GroupDialogs::recallOfUnnamedGroupAsks()
{
    connectAndHold();
    // Slot 3 is emptied so that button index 3 recalls an unnamed group.
    std::fill(std::begin(m_model->m_systemData.UserGropName[3]),
              std::end(m_model->m_systemData.UserGropName[3]), uint8_t(0));
    sound_effect_call_dialog dialog(m_model, m_progress);
    QString question;
    // Answering "否" must end the recall before any frame is sent. The question text is captured so
    // it can be checked for the default label and the count of 12 outputs.
    answerQuestion(QStringLiteral("否"), &question);
    QTest::mousePress(dialog.m_groupButtons[3], Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY2(question.contains("音效4") && question.contains("12"), qPrintable(question));
    QVERIFY(!dialog.m_groupButtons[3]->isDown());
    QVERIFY(device().receivedFrames().isEmpty());

    answerQuestion(QStringLiteral("是"), &question);
    dialog.m_groupButtons[3]->click();
    QVERIFY(settled());
    // A recall sends 15 frames in all, with exactly one read for the last channel. The model's
    // channel 11 then holds the group's stored record.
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
    // The click goes ahead without a frame only if the question is answered; the wait lets any
    // frame reach the log.
    dialog.m_groupButtons[2]->click();
    QTest::qWait(50);
    QVERIFY2(question.contains("音效3"), qPrintable(question));
    QVERIFY(device().receivedFrames().isEmpty());

    // A named group: no question at all (one would block the click).
    device().clearLog();
    // A named slot raises no question, so no answer is arranged. A question here would block the
    // click and settled() would fail.
    dialog.m_groupButtons[1]->click();
    QVERIFY(settled());
    QCOMPARE(frameList().size(), 15);
    QCOMPARE(bytesOf(m_model->m_outputs.value(0), sizeof(output)),
             bytesOf(&m_held.groups[1][0], sizeof(output)));
}

void tst_GroupDialogs::recall()
{
    connectAndHold();
    // CEffect 1 marks button index 0 before the recall, so clearing that mark can be seen.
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
    // One live-output change signal is expected for each of the 12 recalled channels.
    QCOMPARE(shown.size(), 12);
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(bytesOf(m_model->m_outputs.value(uint8_t(ch)), sizeof(output)),
                 bytesOf(&m_held.groups[4][ch], sizeof(output)));
    // After the restore, byte 5 of the device's system image holds the held main-volume mute flag
    // again.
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
    // Two full recalls of 15 frames each make 30. The second is neither merged nor dropped, and
    // its mute frames are counted on their own.
    dialog.m_groupButtons[2]->click(); // while the first still drains
    QVERIFY(settled());
    QCOMPARE(linktest::framesOf(0xB3, 4, 0x90), 4);
    QCOMPARE(frameList().size(), 30);
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(bytesOf(m_model->m_outputs.value(uint8_t(ch)), sizeof(output)),
                 bytesOf(&m_held.groups[2][ch], sizeof(output)));
    // Only the last recalled group ends marked.
    QTRY_COMPARE(dialog.m_groupButtons[2]->property("type").toString(), QStringLiteral("selected"));
    QCOMPARE(dialog.m_groupButtons[1]->property("type").toString(), QString());
}

void tst_GroupDialogs::recallCutShort_data()
{
    QTest::addColumn<int>("k");
    // k counts frames in the 15-frame recall: frame 1 is the mute, frames 2..13 are channels 0..11
    // (so channel 5 is frame 2 + 5 = 7), and frame 15 is the restore.
    QTest::newRow("removed at the mute") << 1;
    QTest::newRow("removed at channel 5") << 7;
    QTest::newRow("removed at the restore") << 15;
}

void tst_GroupDialogs::recallCutShort()
{
    QFETCH(int, k);
    connectAndHold();
    sound_effect_call_dialog dialog(m_model, m_progress);
    // The device is removed when the k-th frame arrives.
    device().armFault(Fault::Remove, k);
    dialog.m_groupButtons[1]->click();
    // The long timeout leaves room for the link's timeouts before the single warning appears.
    QTRY_VERIFY_WITH_TIMEOUT(warningsShown() > 0, 15000);
    const QStringList warnings = takeWarnings();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains("输出可能仍处于静音"), qPrintable(warnings.first()));
    for (CustomToolButton* b : dialog.m_groupButtons)
        QCOMPARE(b->property("type").toString(), QString());
    // After the cut-short batch, m_storeToMap is set again, the progress box is hidden and every
    // mark is cleared.
    QVERIFY(m_model->m_storeToMap);
    QVERIFY(!m_progress->isVisible());
    // The link is gone: the state is written with the next connection.
    QVERIFY(MainMuteGuard::of(m_model)->restorePending());
    // The model keeps the held mute flag, not the batch's temporary mute.
    QCOMPARE(int(m_model->m_systemData.MainvolMuteFlg), int(m_held.system.MainvolMuteFlg));
}

// The device stays connected and refuses one of the recall's reads every time: the warning
// says how many frames it did not accept and promises no rewrite; the device's mute state is
// written again at once, with the device's own block 144.
void tst_GroupDialogs::recallRefusedWhileConnected()
{
    connectAndHold();
    // Every read of output data for group 2, channel 5 is refused while the link stays up.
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
    // Button index 1 recalls group 2, so both SEffect and CEffect become 2 in the first 56 system
    // bytes on the device and in the model.
    expected.SEffect = expected.CEffect = 2;
    QCOMPARE(device().systemImage().left(56), bytesOf(&expected, 56));
    QCOMPARE(bytesOf(&m_model->m_systemData, 56), bytesOf(&expected, 56));
    // The refused read is sent once and then once more for each allowed refusal, m_maxRefusals + 1
    // times in all.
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
    // Answering "取消" keeps the group: no frame is sent and the label still shows the held name,
    // read as Latin-1.
    answerQuestion(QStringLiteral("取消"));
    dialog.m_groupButtons[1]->m_deleteAction->trigger();
    QTest::qWait(50);
    QVERIFY(device().receivedFrames().isEmpty());
    QCOMPARE(dialog.m_groupButtons[1]->text(),
             QString::fromLatin1(reinterpret_cast<const char*>(m_held.system.UserGropName[1])));

    answerQuestion(QStringLiteral("确认"));
    dialog.m_groupButtons[1]->m_deleteAction->trigger();
    QVERIFY(settled());
    // A confirmed delete of button index 1 sends one frame for group 2, zeroes its name slot and
    // returns the button to its default label.
    QCOMPARE(frameList(), QStringList{frame(0xB3, 2, 4, 0x86, 0, 16)});
    QCOMPARE(device().groupName(2), QByteArray(16, '\0'));
    QCOMPARE(dialog.m_groupButtons[1]->text(), QStringLiteral("音效2"));
    // Deleting only clears the name: group 2's output records stay on the device, with channel 3
    // checked as a sample.
    QCOMPARE(device().outputRecord(3, 2), bytesOf(&m_held.groups[1][3], sizeof(output)));
}

// Connected, its lock number not read yet: a recall or a save names that cause and sends
// nothing.
void tst_GroupDialogs::refusedWhileBeingRead()
{
    // followLock is set before connecting, so the lock number is still unread when the buttons are
    // clicked.
    m_model->access()->followLock();
    connectAndHold();
    sound_effect_call_dialog call(m_model, m_progress);
    sound_effect_save_dialog save(m_model, m_progress);
    call.m_groupButtons[1]->click();
    // The refusal warning is already there when the click returns.
    QCOMPARE(takeWarnings(), QStringList{QStringLiteral("正在读取设备，未执行。")});
    save.m_groupButtons[1]->click();
    QCOMPARE(takeWarnings(), QStringList{QStringLiteral("正在读取设备，未执行。")});
    // The wait gives a wrongly queued frame time to reach the log before the empty-log check.
    QTest::qWait(100);
    QVERIFY(device().receivedFrames().isEmpty());
}

void tst_GroupDialogs::offlineRefusals()
{
    // The model and the groups are loaded with three distinct records, so any change made by a
    // refused action would show in the final comparison.
    const PresetRecords before = presettest::distinctRecords(3);
    holdOnBoth(*m_model, before);
    sound_effect_save_dialog save(m_model, m_progress);
    sound_effect_call_dialog call(m_model, m_progress);
    // Real all and single files are written so that the import actions have valid input and can be
    // refused only for being offline.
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
            // The timer polls every 10 ms and rejects any file dialog it finds, so a chooser that
            // wrongly appears cannot block the test.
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
    // Every action, whether save, recall, delete, file export or import, must give exactly the
    // offline warning.
    for (const auto& act : actions) {
        act();
        QCOMPARE(takeWarnings(), QStringList{QStringLiteral("设备未连接，未执行。")});
    }
    // Nothing is written to disk, no record changes and no frame reaches the device.
    QVERIFY(!QFile::exists("out.dspAll"));
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), before));
    QVERIFY(device().receivedFrames().isEmpty());
}

QTEST_MAIN(tst_GroupDialogs)
#include "tst_groupdialogs.moc"
