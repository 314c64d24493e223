/*
 * Opens the source settings dialogs and the about dialog on a model connected to the emulated
 * processor, and checks what each edit writes. The checks cover the model's System fields, the
 * count of enqueued messages, the bytes the device then holds in its system record and the write
 * frames of each block. init resets the device, connects a fresh model, waits for its queue to
 * drain and clears the device log, so each test counts only its own frames. Device bytes are
 * awaited by polling, because a write reaches the device only after the queue sends it.
 */
#include "LinkFixture.h"
#include "about_dialog.h"
#include "audio_source_volume_dialog.h"
#include "custom_audio_source_dialog.h"
#include "default_audio_source_dialog.h"
#include "ui_about_dialog.h"
#include "ui_audio_source_volume_dialog.h"
#include "ui_custom_audio_source_dialog.h"
#include "ui_default_audio_source_dialog.h"

#include <QtTest>

using namespace linktest;

// The source settings dialogs and the about dialog against the emulated processor: what
// opening and each edit write, and what the device then holds.
class tst_SourceDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openingSendsNothing();
    void sourceVolume();
    void typedVolumeWrittenOnce_data();
    void typedVolumeWrittenOnce();
    void enabledSources();
    void bootSource();
    void aboutShowsPlainVersion();

private:
    // Waits until the device holds value at byte offset of its system record.
    static bool deviceSystemByte(int offset, int value)
    {
        // Returns true as soon as the byte matches, and false if 5 s pass without a match.
        return QTest::qWaitFor([&] { return uint8_t(device().systemImage().at(offset)) == value; },
                               5000);
    }

    MessageModel* m_model = nullptr;
    QFont m_font;
};

void tst_SourceDialogs::init()
{
    device().reset();
    m_model = new MessageModel(QStringLiteral("DSP-ZQV-12-V1.0."));
    QVERIFY(connectModel(*m_model));
    quietPolls(*m_model);
    // Waiting for the queue to empty before clearing the log keeps the connection's own frames out
    // of every test's counts.
    QTRY_VERIFY(m_model->m_queue.isEmpty());
    device().clearLog();
}

void tst_SourceDialogs::cleanup()
{
    // Deleted here so that the next init starts from a new model.
    delete m_model;
    m_model = nullptr;
}

void tst_SourceDialogs::openingSendsNothing()
{
    System& s = m_model->m_systemData;
    s.AUXVOL = 150; // above the boxes' range
    s.Sourbit = 0x6F;
    s.Bootsource = 9; // no such item
    // Counting starts at zero here, so any message queued by the four constructors shows up below.
    m_model->m_enqueuedCount = 0;
    {
        // The dialogs are built and destroyed inside this scope, so the checks after it also cover
        // their teardown.
        audio_source_volume_dialog volume(m_font, m_model);
        // The box shows 100, the top of its range, while the model keeps 150. A Bootsource of 9
        // shows the first item.
        QCOMPARE(volume.ui->spinBox_2->value(), 100);
        custom_audio_source_dialog sources(m_font, m_model);
        default_audio_source_dialog boot(m_font, m_model);
        QCOMPARE(boot.ui->comboBox->currentOriginalIndex(), 0);
        about_dialog about(m_model);
    }
    // The pause gives any queued write time to reach the device before the log is read.
    QTest::qWait(100);
    QCOMPARE(m_model->m_enqueuedCount, 0);
    QCOMPARE(int(s.AUXVOL), 150);
    QCOMPARE(int(s.Bootsource), 9);
    QVERIFY(device().receivedFrames().isEmpty());
}

void tst_SourceDialogs::sourceVolume()
{
    audio_source_volume_dialog dialog(m_font, m_model);
    // Reset after the constructor, so only the edit below is counted.
    m_model->m_enqueuedCount = 0;
    // Setting the box moves slider 2 with it and stores 55 in AUXVOL. It queues one message, and
    // the device's byte 33 becomes 55 through one write of block 3.
    dialog.ui->spinBox_2->setValue(55);
    QCOMPARE(dialog.ui->verticalSlider_2->value(), 55);
    QCOMPARE(int(m_model->m_systemData.AUXVOL), 55);
    QCOMPARE(m_model->m_enqueuedCount, 1);
    QVERIFY(deviceSystemByte(33, 55));
    QCOMPARE(framesOf(WriteRequest, SystemData, SystemData3Block), 1);

    dialog.ui->verticalSlider_6->setValue(7); // the slider sets its box too
    // Slider 6 maps to byte 37, four past slider 2's byte 33.
    QCOMPARE(dialog.ui->spinBox_6->value(), 7);
    QVERIFY(deviceSystemByte(37, 7));
}

void tst_SourceDialogs::typedVolumeWrittenOnce_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("pauseMs"); // between the two keys
    // Each row gives how the typed entry is ended and the pause between the two digit keys. The
    // 1200 ms row checks that a slow typist still gets a single write.
    QTest::newRow("Return") << "return" << 0;
    QTest::newRow("focus leaving") << "focus" << 0;
    QTest::newRow("Tab after a pause between the keys") << "tab" << 1200;
}

// Typing 55 writes 55 once, when the entry is done, however long the pause between the keys;
// an arrow step is written at once.
void tst_SourceDialogs::typedVolumeWrittenOnce()
{
    QFETCH(QString, ending);
    QFETCH(int, pauseMs);
    audio_source_volume_dialog dialog(m_font, m_model);
    // The dialog lives on the stack, so closing it must not delete it.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSpinBox* box = dialog.ui->spinBox_2;
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    m_model->m_enqueuedCount = 0;
    // Selecting everything makes the first 5 replace the shown value instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("5"));
    QTest::qWait(pauseMs);
    QTest::keyClicks(box, QStringLiteral("5"));
    // While typing, nothing is queued and the slider still shows its opening value of 0.
    QCOMPARE(m_model->m_enqueuedCount, 0);
    QCOMPARE(dialog.ui->verticalSlider_2->value(), 0);
    if (ending == QLatin1String("return")) {
        QTest::keyClick(box, Qt::Key_Return);
    } else if (ending == QLatin1String("tab")) {
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(!box->hasFocus());
    } else {
        // The focus row ends the entry by moving the focus to another box, with no key at all.
        dialog.ui->spinBox_3->setFocus();
        QTRY_VERIFY(!box->hasFocus());
    }
    QVERIFY(deviceSystemByte(33, 55));
    // The pause lets a second, late write show up in the counts below.
    QTest::qWait(100);
    QCOMPARE(framesOf(WriteRequest, SystemData, SystemData3Block), 1);
    QCOMPARE(m_model->m_enqueuedCount, 1);
    QCOMPARE(dialog.ui->verticalSlider_2->value(), 55);
    QCOMPARE(int(m_model->m_systemData.AUXVOL), 55);

    // Up steps the box by one, from 55 to 56, and queues at once with no entry to end.
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(int(m_model->m_systemData.AUXVOL), 56);
    QCOMPARE(m_model->m_enqueuedCount, 2);
}

void tst_SourceDialogs::enabledSources()
{
    // 0x6F has bit 4 clear, so the coaxial box opens unchecked. Setting it gives 0x7F, and
    // clearing bit 6 next gives 0x3F.
    m_model->m_systemData.Sourbit = 0x6F;
    custom_audio_source_dialog dialog(m_font, m_model);
    QVERIFY(!dialog.ui->checkBox_5->isChecked());
    dialog.ui->checkBox_5->click(); // coaxial, bit 4
    QCOMPARE(int(m_model->m_systemData.Sourbit), 0x7F);
    QVERIFY(deviceSystemByte(51, 0x7F));
    dialog.ui->checkBox_7->click(); // OTG, bit 6
    QCOMPARE(int(m_model->m_systemData.Sourbit), 0x3F);
    QVERIFY(deviceSystemByte(51, 0x3F));

    m_model->m_systemData.Sourbit = 0x80; // bit 7 is never touched
    // A second dialog reads 0x80, and its first box sets bit 0 for 0x81. The three clicks make
    // three block 5 writes in all.
    custom_audio_source_dialog second(m_font, m_model);
    second.ui->checkBox_1->click();
    QCOMPARE(int(m_model->m_systemData.Sourbit), 0x81);
    QVERIFY(deviceSystemByte(51, 0x81));
    QCOMPARE(framesOf(WriteRequest, SystemData, SystemData5Block), 3);
}

void tst_SourceDialogs::bootSource()
{
    // The value 6 shows as the item 关闭 of 7 items. Choosing OTG stores 5 at byte 50, and choosing
    // 关闭 again stores 6, making two block 5 writes.
    m_model->m_systemData.Bootsource = 6;
    default_audio_source_dialog dialog(m_font, m_model);
    QCOMPARE(dialog.ui->comboBox->currentText(), QStringLiteral("关闭"));
    QCOMPARE(dialog.ui->comboBox->count(), 7);
    dialog.ui->comboBox->setCurrentIndex(dialog.ui->comboBox->findText(QStringLiteral("OTG")));
    QCOMPARE(int(m_model->m_systemData.Bootsource), 5);
    QVERIFY(deviceSystemByte(50, 5));
    dialog.ui->comboBox->setCurrentIndex(dialog.ui->comboBox->findText(QStringLiteral("关闭")));
    QVERIFY(deviceSystemByte(50, 6));
    QCOMPARE(framesOf(WriteRequest, SystemData, SystemData5Block), 2);
}

void tst_SourceDialogs::aboutShowsPlainVersion()
{
    // A model that was never connected has no MCU version, so label_6 stays empty while label_5
    // shows the program's own version.
    MessageModel unconnected(QStringLiteral("DSP-ZQV-12-V1.0."));
    about_dialog empty(&unconnected);
    QCOMPARE(empty.ui->label_6->text(), QString());
    QCOMPARE(empty.ui->label_5->text(), QStringLiteral("DSP-X7Tune-PC-V1.0.3"));

    QCOMPARE(m_model->m_mcuVersion, QStringLiteral("DSP-ZQV-12-V1.0."));
    // The version holds markup, a NUL character and trailing text. The label keeps only what comes
    // before the NUL and shows it as plain text, so the tags appear literally.
    m_model->m_mcuVersion = QStringLiteral("<b>DSP</b>") + QChar(0) + QStringLiteral("junk");
    about_dialog about(m_model);
    QCOMPARE(about.ui->label_6->text(), QStringLiteral("<b>DSP</b>"));
    QCOMPARE(about.ui->label_6->textFormat(), Qt::PlainText);
}

QTEST_MAIN(tst_SourceDialogs)
#include "tst_sourcedialogs.moc"
