/*
 * Drives the main window's title bar and player bar against the emulated device from
 * WindowHarness. Each test takes a window from connectedWindow(), or builds one with the device
 * detached, works a control and then reads back either the widgets or the requests that device()
 * logged. writesAfterSettling() and mainControlWrites() reduce that log to the payloads of system
 * block 144, and volumeOf() reads the volume out of one payload. Changes made at the device go
 * through changeAtDevice(), setStatus() or the image setters and reach the window through status
 * replies or an explicit Read call, so the tests wait with qWaitFor or QTRY before checking.
 */
#include "CustomComboBox.h"
#include "MessageModel.h"
#include "WindowHarness.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace WindowHarness;

namespace {
// The system block 144 writes among requests, as their payloads.
QList<QByteArray> mainControlWrites(const QList<emu::Request>& requests)
{
    // Keeps the order of the log, so last() is the final block written; requests of any other data
    // type or channel are dropped.
    QList<QByteArray> found;
    for (const emu::Request& r : requests) {
        if (r.dataType == SystemData && r.channel == SystemData1Block)
            found << r.payload;
    }
    return found;
}

int volumeOf(const QByteArray& block144)
{
    // Bytes 2 and 3 hold the volume, low byte first. Each byte is cast to uint8_t so that a byte
    // of 0x80 or more does not sign-extend, and << binds tighter than |. For 0200840001010000,
    // bytes 2 and 3 are 84 00, which gives 132. The block must have at least four bytes.
    return uint8_t(block144.at(2)) | uint8_t(block144.at(3)) << 8;
}

emu::Status factoryStatus()
{
    // Matches what the window shows with no device: volume 132, source 2, and mute flag 1, which
    // receivedMainMute shows as the unchecked button with the sound glyph.
    emu::Status status;
    status.volume = 132;
    status.muteFlag = 1;
    status.source = 2;
    return status;
}

// Waits until the window has shown a status reply that reports this title.
bool shows(m_widget& w, const QString& title)
{
    // Compares the title held in the model rather than in a label, because a label can show a
    // fallback instead (see the "no title" row of statusDisplay). Returns false after 10 s.
    return QTest::qWaitFor([&] { return w.m_model->m_lightData.title == title; }, 10000);
}
} // namespace

class tst_titlebar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setUpWithoutDevice();
    void mainVolumeWrites();
    void quickEditsAnsweredWithData_data();
    void quickEditsAnsweredWithData();
    void mainControlFrames_data();
    void mainControlFrames();
    void playerCommands_data();
    void playerCommands();
    void holdKeepsLocalVolume();
    void typedVolumeDuringStatusReplies();
    void typedVolumeWithAPause();
    void statusDisplay_data();
    void statusDisplay();
    void receivedMainMute();
    void changeAtTheDeviceIsShown();
    void badDeviceValues();
};

void tst_titlebar::initTestCase()
{
    useTemporarySettings();
}

void tst_titlebar::setUpWithoutDevice()
{
    // Resets the emulator and detaches it, so the window is built unconnected and shows only its
    // own defaults.
    device().reset();
    device().detach();
    m_widget w(1);
    QVERIFY(w.ui->InEqButton->isHidden());
    QCOMPARE(w.ui->FileButton->menu(), w.m_fileMenu);
    QCOMPARE(w.ui->Titlelabel->text(), QString());
    const QMap<QString, QString> special = {{"LinkButton", "connect"},
                                            {"MainMuteButton", "MuteButton"},
                                            {"loudnessButton", "loudness"}};
    // Every push button in the title bar must carry type "default" unless it is one of the three
    // named above.
    for (QPushButton* button : w.ui->TitleBar->findChildren<QPushButton*>())
        QCOMPARE(button->property("type").toString(),
                 special.value(button->objectName(), QStringLiteral("default")));
    QVERIFY(w.ui->MainMuteButton->isCheckable());
    QCOMPARE(w.ui->MainMuteButton->text(), QString(QChar(m_widget::kSoundGlyph)));

    CustomComboBox* sources = w.ui->Main_Sour_comboBox;
    // Seven sources, with original index 2 as the default; statusDisplay also treats source 2 as
    // Bluetooth.
    QCOMPARE(sources->count(), 7);
    QCOMPARE(sources->itemText(2), QStringLiteral("蓝牙"));
    QCOMPARE(sources->currentOriginalIndex(), 2); // the default record
    QVERIFY(!w.ui->lyrics_label->isHidden());
    QVERIFY(w.ui->Player_Mode_Button->isHidden());
    // These are the same volume 132 as factoryStatus(), plus the placeholder file name, whose stem
    // the lyrics label shows.
    QCOMPARE(w.ui->Main_Vol_Slider->value(), 132);
    QCOMPARE(w.ui->File_Name_label->text(), QStringLiteral("DSP-X7Tune.WAV"));
    QCOMPARE(w.ui->lyrics_label->text(), QStringLiteral("DSP-X7Tune"));
    QVERIFY(w.ui->Player_Stop_Button->isCheckable());
}

void tst_titlebar::mainVolumeWrites()
{
    auto w = connectedWindow();
    QVERIFY(w);
    QSlider* slider = w->ui->Main_Vol_Slider;
    QCOMPARE(slider->value(), 132);

    // Finishing an edit with the value already held writes nothing.
    emit w->ui->Main_Vol_SpinBox->editingFinished(132);
    QVERIFY(writesAfterSettling(*w).isEmpty());
    QCOMPARE(w->m_applyReceived, 1);

    // 100 is 0x64, so the single block is 02 00 64 00 01 01 00 00: source 2, volume 100, and the
    // other bytes as in the factory block.
    slider->setValue(100);
    QList<QByteArray> blocks = mainControlWrites(writesAfterSettling(*w));
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks.first(), QByteArray::fromHex("0200640001010000"));
    QCOMPARE(w->m_applyReceived, 0);
    QCOMPARE(w->ui->Main_Vol_SpinBox->value(), 100.0);

    // A fast slide: each value replaces the waiting copy, so at most the one being sent and
    // the last one reach the device.
    // The first answer is held back so the slide never outruns the queue, however slow
    // the build.
    device().clearLog();
    device().delayAnswerNext(1, 1500);
    for (int v = 99; v >= 40; --v)
        slider->setValue(v);
    blocks = mainControlWrites(writesAfterSettling(*w));
    // One or two blocks pass, depending on whether the first write was still waiting; the last
    // must carry 40, and the device's own image must agree.
    QVERIFY2(!blocks.isEmpty() && blocks.size() <= 2, qPrintable(QString::number(blocks.size())));
    QCOMPARE(volumeOf(blocks.last()), 40);
    QCOMPARE(volumeOf(device().systemImage()), 40);
}

void tst_titlebar::quickEditsAnsweredWithData_data()
{
    QTest::addColumn<bool>("writesAnsweredWithData");
    QTest::newRow("writes acknowledged") << false;
    QTest::newRow("writes answered with the bytes stored") << true;
}

// Two volumes in quick succession, the first still in flight when the second is set: the
// device's answer to the first is no news, so the window never goes back to it, and the
// record and the device end at the second. The frames are those of either unit.
void tst_titlebar::quickEditsAnsweredWithData()
{
    QFETCH(bool, writesAnsweredWithData);
    auto w = connectedWindow();
    QVERIFY(w);
    emu::AnswerForm form;
    form.writesAnsweredWithData = writesAnsweredWithData;
    device().setAnswerForm(form);
    QSlider* slider = w->ui->Main_Vol_Slider;
    QSignalSpy shown(slider, &QSlider::valueChanged);
    QSignalSpy received(w->m_model, &MessageModel::sig_SystemData1ValueChange);
    device().delayAnswerNext(1, 300);
    slider->setValue(11);
    // Waits until the device holds the first frame, so 22 is set while 11 is in flight. Set
    // earlier, 22 would replace the waiting 11 as in mainVolumeWrites, and only one block would go
    // out.
    QVERIFY(QTest::qWaitFor([] { return !device().receivedFrames().isEmpty(); }, 5000));
    slider->setValue(22);
    const QList<QByteArray> blocks = mainControlWrites(writesAfterSettling(*w));
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(volumeOf(blocks.at(0)), 11);
    QCOMPARE(volumeOf(blocks.at(1)), 22);
    QCOMPARE(volumeOf(device().systemImage()), 22);
    QCOMPARE(int(w->m_model->m_systemData.main_vol), 22);
    QCOMPARE(slider->value(), 22);
    QCOMPARE(w->ui->Main_Vol_SpinBox->value(), 22.0);
    // valueChanged fires for 11 and 22 only, so the delayed answer to 11 never moves the slider
    // back. The model also raises no change signal for answers to its own writes.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(received.size(), 0);
}

void tst_titlebar::mainControlFrames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("payload");
    // The label is what labels() gives for the request; mute and source write block 0x90, which is
    // 144, and loudness writes block 0x96. Mute clears byte 5 of the factory block, and source 3
    // sets byte 0; both keep volume 0x84 = 132.
    QTest::newRow("mute") << "mute"
                          << "system 0x90" << QByteArray::fromHex("0200840001000000");
    QTest::newRow("source") << "source"
                            << "system 0x90" << QByteArray::fromHex("0300840001010000");
    QTest::newRow("loudness") << "loudness"
                              << "system 0x96" << QByteArray::fromHex("00000100001e0100");
}

void tst_titlebar::mainControlFrames()
{
    QFETCH(QString, control);
    QFETCH(QString, label);
    QFETCH(QByteArray, payload);
    auto w = connectedWindow();
    QVERIFY(w);
    if (control == QLatin1String("mute")) {
        w->ui->MainMuteButton->click();
        QCOMPARE(w->ui->MainMuteButton->text(), QString(QChar(m_widget::kMutedGlyph)));
    } else if (control == QLatin1String("source")) {
        w->ui->Main_Sour_comboBox->setCurrentOriginalIndex(3);
    } else {
        w->ui->loudnessButton->click();
        QCOMPARE(w->ui->loudnessButton->property("type").toString(),
                 QStringLiteral("loudness_press"));
    }
    const QList<emu::Request> sent = writesAfterSettling(*w);
    // Exactly one request goes out, so a change to one control resends no other block.
    QCOMPARE(labels(sent), QStringList{label});
    QCOMPARE(sent.first().payload, payload);
}

void tst_titlebar::playerCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("playMode");
    QTest::addColumn<QString>("command");
    // Source is the input the device reports before the click. Stop sends a0 04 on Bluetooth (2)
    // but a2 03 on source 0, while previous and next use source 5.
    QTest::newRow("stop, Bluetooth") << "stop" << 2 << 0 << "a0 04";
    QTest::newRow("stop, high level") << "stop" << 0 << 0 << "a2 03";
    QTest::newRow("previous") << "previous" << 5 << 0 << "a0 01";
    QTest::newRow("next") << "next" << 5 << 0 << "a0 02";
    // The mode button sends the next mode as mode % 4 + 1, written as two digits. So mode 0 sends
    // a3 01, mode 3 sends a3 04, and mode 4 wraps to a3 01.
    for (int mode = 0; mode <= 4; ++mode)
        QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(mode)))
            << "mode" << 5 << mode << QStringLiteral("a3 %1").arg(mode % 4 + 1, 2, 10, QChar('0'));
}

void tst_titlebar::playerCommands()
{
    QFETCH(QString, button);
    QFETCH(int, source);
    QFETCH(int, playMode);
    QFETCH(QString, command);
    auto w = connectedWindow();
    QVERIFY(w);
    emu::Status status = factoryStatus();
    status.source = uint8_t(source);
    status.playMode = uint8_t(playMode);
    status.title = QStringLiteral("ready");
    // Both the system block and the status reply carry the row's source, so the model and the
    // status agree before the click.
    device().changeAtDevice(132, 1, uint8_t(source));
    device().setStatus(status);
    QVERIFY(shows(*w, status.title));
    // Settling and then clearing the log leaves only the request from the click to be checked.
    QVERIFY(settle(*w));
    QCOMPARE(int(w->m_model->m_systemData.inputSource), source);
    device().clearLog();

    if (button == QLatin1String("stop"))
        w->ui->Player_Stop_Button->click();
    else if (button == QLatin1String("previous"))
        w->ui->Player_Previous_Button->click();
    else if (button == QLatin1String("next"))
        w->ui->Player_Next_Button->click();
    else
        QTest::mouseClick(w->ui->Player_Mode_Button, Qt::LeftButton);
    const QList<emu::Request> sent = writesAfterSettling(*w);
    // Each player command is its two command bytes followed by ten zero bytes.
    QCOMPARE(labels(sent), QStringList{QStringLiteral("player ") + command +
                                       QStringLiteral(" 00 00 00 00 00 00 00 00 00 00")});
}

void tst_titlebar::holdKeepsLocalVolume()
{
    auto w = connectedWindow();
    QVERIFY(w);
    QSlider* slider = w->ui->Main_Vol_Slider;

    slider->setValue(100);
    QCOMPARE(w->m_applyReceived, 0);
    QVERIFY(settle(*w));
    // Changed at the device right after a local edit, the new volume is held back. After 500 ms
    // the slider still shows the local 100, and within 3 s it shows 60.
    device().changeAtDevice(60, 1, 2);
    QTest::qWait(500);
    QCOMPARE(slider->value(), 100);
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 60, 3000);
    QVERIFY(settle(*w));

    // A second local action inside the second starts the full second again.
    QElapsedTimer sinceVolume;
    slider->setValue(90);
    sinceVolume.start();
    QVERIFY(settle(*w));
    // Times are measured from the volume edit. The mute click lands at about 500 ms, and at 1300
    // ms the slider must still show 90 with the hold timer running, which shows the hold restarted
    // from the click.
    QTest::qWait(int(500 - sinceVolume.elapsed()));
    w->ui->MainMuteButton->click();
    QVERIFY(settle(*w));
    device().changeAtDevice(30, 0, 2);
    QTest::qWait(int(1300 - sinceVolume.elapsed()));
    QCOMPARE(slider->value(), 90);
    QVERIFY(w->m_holdTimer.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 30, 3000);
}

// Status replies keep coming while a volume is typed key by key, one of them with a volume
// changed at the device: the box keeps the typed text, and the typed volume is written once,
// when the entry is done.
void tst_titlebar::typedVolumeDuringStatusReplies()
{
    auto w = connectedWindow();
    QVERIFY(w);
    auto* box = w->ui->Main_Vol_SpinBox;
    QSignalSpy replies(w->m_model, &MessageModel::Sig_LightDataValueChange);
    box->selectAll();
    // After each key the loop waits for a fresh status reply, so replies arrive while the entry is
    // only half typed.
    for (const QChar key : QStringLiteral("-10")) {
        QTest::keyClicks(box, QString(key));
        // On the first key the device changes the volume to 90. The slider follows, but the box
        // must keep the typed text.
        if (key == QLatin1Char('-')) {
            device().changeAtDevice(90, 1, 2);
            QTRY_COMPARE(w->ui->Main_Vol_Slider->value(), 90);
        }
        const int seen = replies.size();
        QVERIFY(QTest::qWaitFor([&] { return replies.size() > seen; }, 5000));
    }
    QVERIFY2(box->text().startsWith(QStringLiteral("-10")), qPrintable(box->text()));
    QTest::keyClick(box, Qt::Key_Return);
    QList<int> volumes;
    for (const QByteArray& block : mainControlWrites(writesAfterSettling(*w)))
        volumes << volumeOf(block);
    QVERIFY(!volumes.isEmpty());
    // The typed -10 becomes volume 100 and is sent exactly once; other volumes may be written
    // before it, but the last must be 100.
    QCOMPARE(volumes.count(100), 1);
    QCOMPARE(volumes.last(), 100);
    QCOMPARE(volumeOf(device().systemImage()), 100);
    QCOMPARE(w->ui->Main_Vol_Slider->value(), 100);
    QCOMPARE(box->value(), 100.0);
}

// "-3", a pause of 1.2 s, then "0" and Return: -30 dB is written, once.
void tst_titlebar::typedVolumeWithAPause()
{
    auto w = connectedWindow();
    QVERIFY(w);
    auto* box = w->ui->Main_Vol_SpinBox;
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-3"));
    // A 1.2 s pause must not commit the partial "-3".
    QTest::qWait(1200);
    QVERIFY(mainControlWrites(writes()).isEmpty());
    QTest::keyClicks(box, QStringLiteral("0"));
    QCOMPARE(box->text(), QStringLiteral("-30"));
    QTest::keyClick(box, Qt::Key_Return);
    const QList<QByteArray> blocks = mainControlWrites(writesAfterSettling(*w));
    QCOMPARE(blocks.size(), 1);
    // -30 dB must be stored as 60, as -10 dB became 100 in typedVolumeDuringStatusReplies. The box
    // then shows the value with one decimal and the unit.
    QCOMPARE(volumeOf(blocks.first()), 60);
    QCOMPARE(volumeOf(device().systemImage()), 60);
    QCOMPARE(box->text(), QStringLiteral("-30.0dB"));
}

void tst_titlebar::statusDisplay_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lyrics");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("playMode");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("shownLyrics");
    QTest::addColumn<QString>("timer");
    QTest::addColumn<int>("imageIndex");
    QTest::addColumn<int>("barMaximum");
    QTest::addColumn<int>("barValue");

    // Times are in seconds: 75 prints as 00:01:15, and 3725 as 01:02:05 (3600 + 120 + 5). The bar
    // takes the duration as its maximum and elapsed as its value.
    QTest::newRow("playing") << "Song"
                             << "Line" << 5 << 3 << 75 << 3725 << "Song"
                             << "Line"
                             << "00:01:15/01:02:05" << 3 << 3725 << 75;
    // An empty title falls back to the placeholder file name, and the lyrics label to its stem,
    // whatever lyrics were sent. A zero duration gives the bar a maximum of 1.
    QTest::newRow("no title") << ""
                              << "Line" << 2 << 0 << 0 << 0 << "DSP-X7Tune.WAV"
                              << "DSP-X7Tune"
                              << "00:00:00/00:00:00" << 1 << 1 << 0;
    // Elapsed past the duration still prints as sent, 00:05:00/00:03:20, but the bar value is held
    // at its maximum of 200. Mode 5 shows image 1.
    QTest::newRow("mode 5, past the end") << "T"
                                          << "" << 0 << 5 << 300 << 200 << "T"
                                          << ""
                                          << "00:05:00/00:03:20" << 1 << 200 << 200;
    QTest::newRow("mode 4") << "T4"
                            << "L" << 2 << 4 << 1 << 2 << "T4"
                            << "L"
                            << "00:00:01/00:00:02" << 4 << 2 << 1;
}

void tst_titlebar::statusDisplay()
{
    QFETCH(QString, title);
    QFETCH(QString, lyrics);
    QFETCH(int, source);
    QFETCH(int, playMode);
    QFETCH(int, elapsed);
    QFETCH(int, duration);
    QFETCH(QString, shownTitle);
    QFETCH(QString, shownLyrics);
    QFETCH(QString, timer);
    QFETCH(int, imageIndex);
    QFETCH(int, barMaximum);
    QFETCH(int, barValue);
    auto w = connectedWindow();
    QVERIFY(w);
    emu::Status status = factoryStatus();
    status.source = uint8_t(source);
    status.playMode = uint8_t(playMode);
    status.elapsed = uint16_t(elapsed);
    status.duration = uint16_t(duration);
    status.currentFileId = 7;
    status.totalFiles = 120;
    status.title = title;
    status.lyrics = lyrics;
    device().setStatus(status);
    // The file counter comes from the same reply, so once it reads 7/120 the other fields are
    // compared without further waiting.
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->Player_number_label->text(), QStringLiteral("7/120"), 10000);

    QCOMPARE(w->ui->File_Name_label->text(), shownTitle);
    QCOMPARE(w->ui->lyrics_label->text(), shownLyrics);
    QCOMPARE(w->ui->Player_Timer_label->text(), timer);
    QCOMPARE(w->ui->Player_Mode_Button->property("imageIndex").toInt(), imageIndex);
    QCOMPARE(w->ui->timeProgressBar->maximum(), barMaximum);
    QCOMPARE(w->ui->timeProgressBar->value(), barValue);
    // Source 2 swaps the player controls for the lyrics: the lyrics are shown, the counter, mode
    // and list buttons are hidden, and the logo is typed BT. Any other source gives the reverse.
    const bool bluetooth = source == 2;
    QCOMPARE(w->ui->Main_Sour_comboBox->currentOriginalIndex(), source);
    QCOMPARE(w->ui->lyrics_label->isHidden(), !bluetooth);
    QCOMPARE(w->ui->Player_number_label->isHidden(), bluetooth);
    QCOMPARE(w->ui->Player_Mode_Button->isHidden(), bluetooth);
    QCOMPARE(w->ui->Player_List_Button->isHidden(), bluetooth);
    QCOMPARE(w->ui->Player_Logo_Image->property("type").toString(),
             QString::fromLatin1(bluetooth ? "BT" : "player"));
}

void tst_titlebar::receivedMainMute()
{
    auto w = connectedWindow();
    QVERIFY(w);
    device().changeAtDevice(132, 0, 2);
    // ReadSystemData requests block 144 at once instead of waiting for a status reply; mute flag 0
    // must check the button.
    w->m_model->ReadSystemData(SystemData1Block, nullptr, 0);
    QTRY_VERIFY_WITH_TIMEOUT(w->ui->MainMuteButton->isChecked(), 10000);
    QVERIFY(settle(*w));
    // The device's block now equals the one the mute click writes in mainControlFrames, so writing
    // it back would change nothing.
    QCOMPARE(device().systemImage().mid(0, 8), QByteArray::fromHex("0200840001000000"));

    // The button already shows the received state: nothing goes back.
    device().clearLog();
    w->m_model->ReadSystemData(SystemData1Block, nullptr, 0);
    QVERIFY(writesAfterSettling(*w).isEmpty());

    device().changeAtDevice(132, 1, 2);
    w->m_model->ReadSystemData(SystemData1Block, nullptr, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!w->ui->MainMuteButton->isChecked(), 10000);
    QCOMPARE(w->ui->MainMuteButton->text(), QString(QChar(m_widget::kSoundGlyph)));
}

// Volume, mute and source changed at the device are shown from the status replies and
// written nowhere; the next edit of block 144 carries them, not what the window held before.
void tst_titlebar::changeAtTheDeviceIsShown()
{
    auto w = connectedWindow();
    QVERIFY(w);
    // Mute flag 0 and source 3 from the device check the mute button and select source 3, and
    // neither change is written.
    device().changeAtDevice(60, 0, 3);
    QTRY_COMPARE_WITH_TIMEOUT(w->ui->Main_Vol_Slider->value(), 60, 5000);
    QTRY_VERIFY(w->ui->MainMuteButton->isChecked());
    QCOMPARE(w->ui->Main_Sour_comboBox->currentOriginalIndex(), 3);
    QVERIFY(writesAfterSettling(*w).isEmpty());
    // Waiting past a second rules out a write delayed by the hold.
    QTest::qWait(1100);
    QVERIFY(writesAfterSettling(*w).isEmpty());

    // Clicking unmutes. The block sent keeps the device's volume 60 and source 3 in byte 0, and
    // sets byte 5 to 1 as in the unmuted factory block.
    w->ui->MainMuteButton->click();
    const QList<QByteArray> blocks = mainControlWrites(writesAfterSettling(*w));
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(volumeOf(blocks.first()), 60);
    QCOMPARE(int(uint8_t(blocks.first().at(0))), 3);
    QCOMPARE(int(uint8_t(blocks.first().at(5))), 1);
}

// Values beyond every range from the device are shown bounded or ignored, and nothing is
// written back because of them.
void tst_titlebar::badDeviceValues()
{
    auto w = connectedWindow();
    QVERIFY(w);
    // Byte 2 of the system block, the low volume byte that volumeOf reads, is set to 200. The
    // record values below are two-byte little-endian values, 0x1388 being 5000.
    QByteArray system = device().systemImage();
    system[2] = char(200);
    device().setSystemImage(system);
    QByteArray record = device().outputRecord(3);
    record[248] = 7;                    // mute
    record.replace(250, 2, "\xff\xff"); // gain 65535
    record.replace(252, 2, "\x88\x13"); // delay 5000
    device().setOutputRecord(3, record);
    emu::Status status = factoryStatus();
    status.volume = 200;
    status.source = 9;
    status.playMode = 7;
    status.title = QStringLiteral("bad");
    device().setStatus(status);

    // Both blocks are read explicitly, so the bad values reach the model before the checks.
    w->m_model->ReadSystemData(SystemData1Block, nullptr, 0);
    w->m_model->ReadOutputData(ChannelId(3));
    QVERIFY(shows(*w, status.title));
    // The model keeps the raw gain of 65535, while the spin box checked below shows it bounded at
    // 600.
    QTRY_COMPARE_WITH_TIMEOUT(int(w->m_model->m_outputs.value(3)->gain), 65535, 10000);
    QVERIFY(writesAfterSettling(*w).isEmpty());
    // The out-of-range volume 200, source 9 and mode 7 leave the slider at 132, the source at 2
    // and the mode image at 1.
    QCOMPARE(w->ui->Main_Vol_Slider->value(), 132);
    QCOMPARE(w->ui->Main_Sour_comboBox->currentOriginalIndex(), 2);
    QCOMPARE(w->ui->Player_Mode_Button->property("imageIndex").toInt(), 1);
    // The delay of 5000 shows bounded as 960 in the delay box checked, and mute value 7 leaves the
    // mute button unchecked.
    QCOMPARE(w->m_volumeSpinBoxes.at(3)->value(), 600.0);
    QVERIFY(!w->m_muteButtons.at(3)->isChecked());
    QCOMPARE(w->m_delaySpinBoxes.at(5)->value(), 960.0);
}

QTEST_MAIN(tst_titlebar)
#include "tst_titlebar.moc"
