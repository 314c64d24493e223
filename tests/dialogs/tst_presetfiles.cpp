/*
 * Checks the save and call dialogs against an emulated device, from export through import, and
 * what the model, its group records and the device hold afterwards. init starts the model and
 * cleanup stops it around every test and data row, so each case begins from connectAndHold's held
 * records. Tests compare the frames the device received against lists wrapped by expectedMuted,
 * and compare records byte for byte. Fault rows arm the emulated processor with a count k, then
 * check that exactly one warning is told, no file is left and the live records are untouched.
 * Questions, file dialogs, warnings and confirmations are answered or collected through
 * GroupDialogTest helpers.
 */
#include "GroupDialogTest.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "ui_sound_effect_call_dialog.h"
#include "ui_sound_effect_save_dialog.h"

#include "UserProfile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace grouptest;
using Fault = emu::EmulatedProcessor::Fault;

// The preset files through the group dialogs, end to end: exports and imports, what the device
// and the records hold afterwards, the import's range question and what a cut-short export or
// import tells.
class tst_PresetFiles : public GroupDialogTest
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so no row sees
    // another's model, log or fault.
    void init() { startModel(); }
    void cleanup() { stopModel(); }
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
};

void tst_PresetFiles::singleFileRoundTrip()
{
    connectAndHold();
    const PresetRecords before = modelAndGroups(*m_model);
    sound_effect_save_dialog save(m_model, m_progress);
    save.saveSingleGroupFile("set.dspSingle");
    // Saving a single file sends no frames, so it is written from the records the model already
    // holds.
    QVERIFY(device().receivedFrames().isEmpty());
    QVERIFY(QFile::exists("set.dspSingle"));
    QVERIFY(takeWarnings().isEmpty());
    const QStringList saved = takeConfirmations();
    QCOMPARE(saved.size(), 1);
    QVERIFY2(saved.first().startsWith("已保存到文件") && saved.first().contains("set.dspSingle"),
             qPrintable(saved.first()));
    // A directory under the target name makes opening the file for writing fail.
    QDir().mkdir("taken.dspSingle"); // a write that fails is told
    save.saveSingleGroupFile("taken.dspSingle");
    QCOMPARE(takeWarnings().size(), 1);

    // The records change, then the file brings them back, on the device too.
    holdOnBoth(*m_model, presettest::distinctRecords(40));
    // The log is cleared so frameList holds only the import's frames.
    device().clearLog();
    sound_effect_call_dialog call(m_model, m_progress);
    call.importDspSingleFromFile("set.dspSingle");
    QVERIFY(settled());
    // The single import sends one frame per output channel, twelve in all, each with the same
    // code, group 0 and length field 296.
    QStringList inner;
    for (int ch = 0; ch < 12; ++ch)
        inner << frame(0xB3, 0, 3, ch, 0, 296);
    QCOMPARE(frameList(), expectedMuted(inner));
    // Both the model's output map and the device's stored records must equal the saved records
    // over the whole sizeof(output).
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(bytesOf(m_model->m_outputs.value(uint8_t(ch)), sizeof(output)),
                 bytesOf(&before.outputs[ch], sizeof(output)));
        QCOMPARE(device().outputRecord(ch), bytesOf(&before.outputs[ch], sizeof(output)));
    }
    QVERIFY(takeWarnings().isEmpty());
    // QTRY polls, since the confirmation may be shown after settled() returns.
    QTRY_COMPARE(confirmationsShown(), QStringList{"导入完成。"});
}

void tst_PresetFiles::allFileRoundTrip_data()
{
    // answerForms adds the data rows; answerAsTheRowSays below answers the dialogs as the current
    // row asks.
    answerForms();
}

void tst_PresetFiles::allFileRoundTrip()
{
    connectAndHold();
    answerAsTheRowSays();
    const PresetRecords before = modelAndGroups(*m_model);
    sound_effect_save_dialog save(m_model, m_progress);
    // Collecting for the file must not emit this live-change signal even once.
    QSignalSpy live(m_model, &MessageModel::sig_OutputData1ValueChange);
    save.startSaveAllGroups("all.dspAll");
    // While the export collects, m_storeToMap is false so replies stay out of the live records;
    // once collection ends it must be true again.
    QVERIFY(!m_model->m_storeToMap);
    // The long timeout covers a read per group and channel, 6 × 12 = 72 frames.
    QTRY_VERIFY_WITH_TIMEOUT(!save.m_collecting, 30000);
    QVERIFY(m_model->m_storeToMap);
    QCOMPARE(live.size(), 0);
    // Expected reads: for groups 1 to 6 and channels 0 to 11, one frame each, in that order.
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
    // Expected order: five system blocks in group 0, then twelve output and twelve input records,
    // then for each group 1 to 6 one block 0x86 and twelve outputs; 5 + 12 + 12 + 6 × 13 = 107
    // frames.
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
    // The import emits the spied system signal once and the input signal once per input channel,
    // 12 in all.
    QCOMPARE(loudness.size(), 1);
    QCOMPARE(inputs.size(), 12);

    // The lock number stays the model's own, and so does the amplifier switch while it asks
    // for its code.
    const System kept = presettest::distinctRecords(50).system;
    // With m_ampPasswordRequired set, Pawss and IsAPEn keep the values held before the import, not
    // the file's.
    QVERIFY(m_model->m_ampPasswordRequired != 0);
    QCOMPARE(m_model->m_systemData.Pawss, kept.Pawss);
    QCOMPARE(m_model->m_systemData.IsAPEn, kept.IsAPEn);
    // These fields and the reserved bytes are copied from before, so sameRecords checks only what
    // the file may bring back.
    PresetRecords after = modelAndGroups(*m_model);
    after.system.Pawss = before.system.Pawss;
    after.system.IsAPEn = before.system.IsAPEn;
    std::copy(std::begin(before.system.reserved), std::end(before.system.reserved),
              after.system.reserved);
    QVERIFY(presettest::sameRecords(after, before));
    // Besides the model, the device's records must match, so nothing was lost in sending.
    QVERIFY2(presettest::sameRecords(deviceRecords(), modelAndGroups(*m_model)),
             "records and device agree");
    QVERIFY(takeWarnings().isEmpty());
    QTRY_VERIFY(confirmationsShown().contains(QStringLiteral("导入完成。")));
}

// A backup of a device with a group slot never stored and a level out of range: "否" changes
// nothing; "是" restores every other value exactly, the level at its bound and the slot empty.
void tst_PresetFiles::backupWithOutOfRangeValues()
{
    connectAndHold();
    PresetRecords held = m_held;
    // Value-initialising every output of groups[3] leaves that slot all zero, as for a slot never
    // stored.
    std::fill(std::begin(held.groups[3]), std::end(held.groups[3]), output{});
    // 700 is above the 600 bound that the question names.
    held.outputs[6].gain = 700;
    holdOnBoth(*m_model, held);
    sound_effect_save_dialog save(m_model, m_progress);
    save.startSaveAllGroups("backup.dspAll");
    QTRY_VERIFY_WITH_TIMEOUT(!save.m_collecting, 30000);
    QVERIFY(QFile::exists("backup.dspAll"));
    // The export's confirmation is discarded so later checks see only the import's.
    takeConfirmations();

    const PresetRecords other = presettest::distinctRecords(50);
    holdOnBoth(*m_model, other);
    device().clearLog();
    sound_effect_call_dialog call(m_model, m_progress);
    QString question;
    // answerQuestion answers the next question with "否" and keeps its text in question.
    answerQuestion(QStringLiteral("否"), &question);
    call.importDspAllFromFile("backup.dspAll");
    // One value is out of range: outputs[6] shows as channel 7, with its level, range and field
    // path.
    QVERIFY2(question.contains("共1个") && question.contains("当前设置，输出通道7，电平为700") &&
                 question.contains("0到600") && question.contains("outPuts[0].outPut[6].gain"),
             qPrintable(question));
    // A short wait lets any frame that would be sent arrive before checking that none did.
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
    // "是" brings the level down to its upper bound, 700 → 600.
    expected.outputs[6].gain = 600;
    // The lock number, the amplifier switch while it asks for its code, and the system's
    // unnamed bytes stay the model's own.
    expected.system.Pawss = other.system.Pawss;
    expected.system.IsAPEn = other.system.IsAPEn;
    std::copy(std::begin(other.system.reserved), std::end(other.system.reserved),
              expected.system.reserved);
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), expected));
    QVERIFY(presettest::sameRecords(deviceRecords(), expected));
    // groups[3] is read back as device group 4, channel 0, and must still be all zero bytes.
    QCOMPARE(device().outputRecord(0, 4), QByteArray(sizeof(output), '\0'));
}

namespace {
// Values a file may hold that the controls cannot show, put into a file's records or, with
// shown, at the bounds the import brings them to.
void crossedSingle(PresetRecords* r, bool shown)
{
    // crossedSingle gives two values out of range, which matches "共2个": polar 3 becomes 1, and
    // lFreq 3000 below hFreq 12000 is raised to 12000.
    r->outputs[1].polar = shown ? 1 : 3;
    r->outputs[4].hFreq = 12000;
    r->outputs[4].lFreq = shown ? 12000 : 3000;
}

// Nine values are out of range, matching "共9个": six system fields, outputs[0].mute,
// inputs[2].polar and the group lFreq. With shown, each is at its upper bound, e.g. Noise 12 → 9
// and attenuation 150 → 100, and the group lFreq 9173 is raised to its hFreq 10306.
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

// One import row: the kind of file, the edit that puts values out of range or at their bounds, and
// text the question must contain.
struct BeyondFile
{
    const char* name;
    bool all;
    void (*edit)(PresetRecords*, bool shown);
    QStringList asked; // parts of the question
};

const QList<BeyondFile>& beyondFiles()
{
    // Built once as a function-local static; the data and test functions index the same list.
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

void tst_PresetFiles::importBeyondShownRanges_data()
{
    // Rows carry an index into beyondFiles rather than the row itself.
    QTest::addColumn<int>("row");
    for (int i = 0; i < beyondFiles().size(); ++i)
        QTest::newRow(beyondFiles().at(i).name) << i;
}

// A file with values the controls cannot show asks before anything changes: Escape and "否"
// change and write nothing; "是" brings each to its bound and takes every other value exactly.
void tst_PresetFiles::importBeyondShownRanges()
{
    QFETCH(int, row);
    const BeyondFile& c = beyondFiles().at(row);
    const bool all = c.all;
    connectAndHold();
    // The file is written straight from PresetFile, not by exporting, so it can hold values an
    // export would not.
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
    // The first question is left with Escape; its text is kept, and Escape must change nothing,
    // like "否".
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
    // After "否", the model must still hold m_held, and the device its earlier records.
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), m_held));
    QVERIFY(presettest::sameRecords(deviceRecords(), onDevice));
    QVERIFY(takeWarnings().isEmpty());

    answerQuestion(QStringLiteral("是"), &question);
    import();
    QVERIFY(settled());
    QVERIFY(takeWarnings().isEmpty());
    QTRY_COMPARE(confirmationsShown(), QStringList{"导入完成。"});
    // A single file replaces only the outputs; an all file replaces everything except Pawss,
    // IsAPEn and the reserved bytes.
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
        // The file's outputs, brought to their bounds, are laid over the held records.
        PresetRecords shown = file;
        c.edit(&shown, true);
        std::copy(std::begin(shown.outputs), std::end(shown.outputs), expected.outputs);
    }
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), expected));
    QVERIFY(presettest::sameRecords(deviceRecords(), expected));
}

void tst_PresetFiles::exportCutShort_data()
{
    // Each row arms one fault kind at count k on the emulated device.
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("k");
    QTest::newRow("removed at the mute") << int(Fault::Remove) << 1;
    QTest::newRow("removed in group 3") << int(Fault::Remove) << 30;
    QTest::newRow("removed at the restore") << int(Fault::Remove) << 74;
    QTest::newRow("reply of group 6 dropped") << int(Fault::DropAnswer) << 70;
}

void tst_PresetFiles::exportCutShort()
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
    // A cut-short export tells one warning, restores m_storeToMap, writes no file, hides the
    // progress dialog and leaves the records as before.
    QCOMPARE(takeWarnings().size(), 1);
    QVERIFY(m_model->m_storeToMap);
    QVERIFY(!QFile::exists("cut.dspAll"));
    QVERIFY(!m_progress->isVisible());
    QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), before));
}

void tst_PresetFiles::exportAbandonedByClosing()
{
    connectAndHold();
    // With pacing on, the export is still running when at least five frames have arrived.
    device().setPacing(true);
    const PresetRecords before = modelAndGroups(*m_model);
    auto* save = new sound_effect_save_dialog(m_model, m_progress);
    save->startSaveAllGroups("closed.dspAll");
    QTRY_VERIFY(device().receivedFrames().size() >= 5);
    // Deleting the dialog mid-export must itself restore m_storeToMap and tell one warning.
    delete save;
    QVERIFY(m_model->m_storeToMap);
    QCOMPARE(takeWarnings().size(), 1);
    QVERIFY(settled());
    // The wait lets replies still due for the abandoned batch arrive before the records are
    // compared.
    QTest::qWait(100);
    QVERIFY(!QFile::exists("closed.dspAll"));
    QVERIFY2(presettest::sameRecords(modelAndGroups(*m_model), before),
             "late replies of the batch stay out of the live records");
}

void tst_PresetFiles::importCutShort_data()
{
    QTest::addColumn<int>("k");
    QTest::newRow("removed in the system blocks") << 3;
    QTest::newRow("removed in group 2") << 50;
    QTest::newRow("removed at the restore") << 109;
}

void tst_PresetFiles::importCutShort()
{
    QFETCH(int, k);
    connectAndHold();
    QFile file("in.dspAll");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds distinctRecords(60) so the import has values to send.
    file.write(PresetFile::allFile(presettest::distinctRecords(60), QString()));
    file.close();
    sound_effect_call_dialog call(m_model, m_progress);
    device().armFault(Fault::Remove, k);
    call.importDspAllFromFile("in.dspAll");
    // The fault stops the import partway; the test waits up to 15 s for its warning.
    QTRY_VERIFY_WITH_TIMEOUT(warningsShown() > 0, 15000);
    QCOMPARE(takeWarnings().size(), 1);
    QVERIFY(!m_progress->isVisible());
    QVERIFY(m_model->m_storeToMap);
}

void tst_PresetFiles::malformedFilesChangeNothing()
{
    connectAndHold();
    const PresetRecords before = modelAndGroups(*m_model);
    const PresetRecords onDevice = deviceRecords();
    sound_effect_call_dialog call(m_model, m_progress);
    auto corpus = presettest::malformedCorpus();
    // The extra entry starts empty and is grown to one byte past SizeCap below; QFile::resize
    // fills the new bytes with zeros.
    corpus.append({"above-size-cap", QByteArray()});
    for (const auto& item : corpus) {
        const QString path = item.first + ".dspAll";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(item.second);
        if (item.first == "above-size-cap")
            QVERIFY(file.resize(PresetFile::SizeCap + 1));
        file.close();
        // Each malformed file must give one warning, send no frame and leave the model's records
        // unchanged.
        call.importDspAllFromFile(path);
        QCOMPARE(takeWarnings().size(), 1);
        QTest::qWait(20);
        QVERIFY2(device().receivedFrames().isEmpty(), qPrintable(item.first));
        QVERIFY2(presettest::sameRecords(modelAndGroups(*m_model), before), qPrintable(item.first));
    }
    QVERIFY(presettest::sameRecords(deviceRecords(), onDevice));
}

void tst_PresetFiles::fileDialogsStartOnDesktop()
{
    // HOME is saved and set to a temporary profile, since desktopFolder is read from it.
    const QByteArray home = qgetenv("HOME");
    QTemporaryDir profile;
    qputenv("HOME", profile.path().toLocal8Bit());
    // With no Desktop folder, desktopFolder falls back to the profile itself; once it exists, the
    // Desktop path is returned.
    const QString without = UserProfile::desktopFolder();
    QDir(profile.path()).mkdir("Desktop");
    const QString with = UserProfile::desktopFolder();
    // HOME is restored before the comparisons, since a failing QCOMPARE returns from the test at
    // once.
    qputenv("HOME", home);
    QCOMPARE(without, profile.path());
    QCOMPARE(with, profile.path() + "/Desktop");
}

void tst_PresetFiles::saveToComputer_data()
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
    // An empty name stands for a cancelled file dialog: nothing is written and no warning is told.
    QTest::newRow("cancelled") << false << ""
                               << "";
}

// The save button asks for a file name and writes the chosen kind under it.
void tst_PresetFiles::saveToComputer()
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
    // The next file dialog answers with the path in the temporary folder and records its caption,
    // folder and filters in seen.
    answerFileDialog(typed.isEmpty() ? QString() : folder.filePath(typed), &seen);
    emit save.ui->pushButton_12->pressed();
    // The wait lets an all export finish its collection before files are counted.
    QTRY_VERIFY_WITH_TIMEOUT(!save.m_collecting, 30000);
    QCOMPARE(seen.caption, QStringLiteral("选择文件"));
    QCOMPARE(seen.folder, UserProfile::desktopFolder());
    QCOMPARE(seen.filters, QStringList{all ? "*.dspAll" : "*.dspSingle"});
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    // A missing suffix is added to match the kind; a typed one is kept as it is.
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    QVERIFY(takeWarnings().isEmpty());
    if (written.isEmpty())
        return;
    QByteArray text;
    QString error;
    QVERIFY(PresetFile::read(folder.filePath(written), &text, &error));
    // The target starts from different records, so the import must overwrite every output it
    // checks; its inputs come from m_held.
    PresetRecords back = presettest::distinctRecords(70);
    back.inputs = m_held.inputs;
    PresetFault fault;
    const ImportStatus status = all ? PresetFile::importAll(text, &back, false, &fault)
                                    : PresetFile::importSingle(text, &back, &fault);
    QVERIFY2(status == ImportStatus::Imported, qPrintable(fault.text()));
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(bytesOf(&back.outputs[ch], sizeof(output)),
                 bytesOf(&m_held.outputs[ch], sizeof(output)));
    // The last group slot, groups[5][11], shows the whole group range was saved.
    if (all)
        QCOMPARE(bytesOf(&back.groups[5][11], sizeof(output)),
                 bytesOf(&m_held.groups[5][11], sizeof(output)));
}

void tst_PresetFiles::importFromComputer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("warning");
    const QByteArray single = PresetFile::singleFile(presettest::distinctRecords(20), QString());
    const QByteArray all = PresetFile::allFile(presettest::distinctRecords(20), QString());
    QTest::newRow("single file") << "in.dspSingle" << single << true << "";
    // The suffix is matched without regard to case, so in.DSPALL imports as an all file.
    QTest::newRow("all file, suffix in capitals") << "in.DSPALL" << all << true << "";
    QTest::newRow("single file not JSON")
        << "broken.dspSingle" << QByteArray("{\"info\": [") << false << "Parsing failed";
    QByteArray broken;
    for (const auto& item : presettest::malformedCorpus())
        if (item.first == "level-text")
            broken = item.second;
    QTest::newRow("all file with a text for a number")
        << "broken.dspAll" << broken << false << QStringLiteral("文件已损坏，未导入。\n");
    // A file of only a byte-order mark is taken as empty.
    QTest::newRow("only a byte-order mark") << "bom.dspSingle" << QByteArray("\xEF\xBB\xBF")
                                            << false << "Unable to read file or file is empty";
    // A file of another suffix is neither imported nor warned about.
    QTest::newRow("other suffix") << "in.json" << single << false << "";
    QTest::newRow("cancelled") << "" << QByteArray() << false << "";
}

// The import button asks for a file and imports it by its suffix; a broken file is told and
// changes nothing.
void tst_PresetFiles::importFromComputer()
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
    // Exactly one warning is expected where the row names one, and it must start with that text.
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
    if (!imported) {
        QVERIFY(device().receivedFrames().isEmpty());
        QVERIFY(presettest::sameRecords(modelAndGroups(*m_model), before));
        QVERIFY(presettest::sameRecords(deviceRecords(), onDevice));
        return;
    }
    // Both importing rows were written from distinctRecords(20), so the model's outputs and the
    // device's must equal its outputs.
    const PresetRecords file = presettest::distinctRecords(20);
    for (int ch = 0; ch < 12; ++ch) {
        QCOMPARE(bytesOf(m_model->m_outputs.value(uint8_t(ch)), sizeof(output)),
                 bytesOf(&file.outputs[ch], sizeof(output)));
        QCOMPARE(device().outputRecord(ch), bytesOf(&file.outputs[ch], sizeof(output)));
    }
}

QTEST_MAIN(tst_PresetFiles)
#include "tst_presetfiles.moc"
