/*
 * Connects the main window to an emulated processor whose records hold values outside the window's
 * ranges. It drives the window through the read-out, group recalls, typed edits and the settings
 * dialogs, and checks each frame written. A store function seeds the device, and each case's act
 * works the window and returns the writes it expects: what the widgets show, laid over the bytes
 * the device held. runCase compares those with the writes recorded, checks each against kRanges,
 * kSystemRanges and for crossed crossover corners, and then requires every eight-byte output or
 * input piece written to agree between the window's model and the device. Every case runs twice,
 * once with writes only acknowledged and once with them answered with data.
 */
#include "AllPassDialog.h"
#include "ChTypeButton.h"
#include "ChannelTypeRules.h"
#include "CustomComboBox.h"
#include "CustomToolButton.h"
#include "DialogFixture.h"
#include "FactoryRecords.h"
#include "GroupDialogFixture.h"
#include "InputEq_Dialog.h"
#include "LabelTables.h"
#include "StoredValues.h"
#include "WindowFixture.h"
#include "advanced_dialog.h"
#include "audio_source_volume_dialog.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "custom_audio_source_dialog.h"
#include "default_audio_source_dialog.h"
#include "delay_DoubleSpinBox_control.h"
#include "delay_group_dialog.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "m_slider_control.h"
#include "m_widget.h"
#include "qvalue_doubleSpinBox_control.h"
#include "remixing_dialog.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "ui_advanced_dialog.h"
#include "ui_audio_source_volume_dialog.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <functional>

using namespace dialogtest;
using grouptest::whenModal;

namespace {
constexpr int kBand = 4;      // CH1's band stored at 30000 Hz with Q code 65535
constexpr int kInputBand = 2; // input 1's band stored with Q code 65535
// Group 4 is erased by storeValuesOutOfRange, and group 2 receives crossed corners in one case.
constexpr int kErasedGroup = 4;
constexpr int kCrossedGroup = 2;
constexpr int kOutOfRange = 12; // values of the live records beyond the window's ranges
// Piece 31 of an output carries the mute, polarity, level and delay, piece 32 the crossover
// corners and piece 36 the all-pass; piece 7 of an input carries its polarity, delay and
// sensitivity.
constexpr int kLevelPiece = 31;
constexpr int kCrossoverPiece = 32;
constexpr int kOtherCrossed = 2; // CH3, like CH1, with its high-pass above its low-pass
constexpr int kAllPassPiece = 36;
constexpr int kInputLevelPiece = 7;

// The high-pass and low-pass corners of an output as the device holds them.
void storeCorners(int channel, int high, int low, int group = 0)
{
    // The corners sit at bytes 256 and 260, which are offsets 0 and 4 of piece 32 (8 * 32 = 256),
    // each two bytes wide.
    emu::setOutputField(device(), channel, 256, 2, high, group);
    emu::setOutputField(device(), channel, 260, 2, low, group);
}

// A processor that ran other firmware: values beyond the ranges in CH1 (muted, at level 700)
// and input 1, crossed corners in CH1 and CH3, and group 4 as erased flash reads.
void storeValuesOutOfRange()
{
    // Each offset is 8 * piece plus an offset within the piece. 248, 250 and 252 are bytes 0, 2
    // and 4 of piece 31; 292 and 294 are bytes 4 and 6 of piece 36; 57, 60 and 62 are bytes 1, 4
    // and 6 of input piece 7.
    emu::EmulatedProcessor& d = device();
    emu::setOutputField(d, 0, 248, 1, 0);   // muted
    emu::setOutputField(d, 0, 250, 2, 700); // level
    storeCorners(0, 10000, 5000);
    storeCorners(kOtherCrossed, 12000, 3000);
    emu::setOutputField(d, 0, 8 * kBand, 2, 30000);
    emu::setOutputField(d, 0, 8 * kBand + 4, 2, 65535);
    emu::setOutputField(d, 0, 252, 2, 2000);  // delay
    emu::setOutputField(d, 0, 292, 2, 65535); // all-pass Q
    emu::setOutputField(d, 0, 294, 2, 30000); // all-pass frequency
    emu::setInputField(d, 0, 8 * kInputBand + 4, 2, 65535);
    emu::setInputField(d, 0, 57, 1, 2);   // polarity
    emu::setInputField(d, 0, 60, 2, 600); // delay
    emu::setInputField(d, 0, 62, 2, 7);   // sensitivity
    emu::eraseGroup(d, kErasedGroup);
}

// Writes little-endian: the low byte at at, and the next byte only for width 2. Only the low eight
// bits of each byte are kept, so -1 becomes 0xFF.
void put(QByteArray* bytes, int at, int width, int value)
{
    (*bytes)[at] = char(value & 0xFF);
    if (width == 2)
        (*bytes)[at + 1] = char(value >> 8 & 0xFF);
}

// Reads one or two bytes little-endian and unsigned; for example, bytes 0x10 0x27 give 10000.
int valueAt(const QByteArray& bytes, int at, int width)
{
    const int low = uint8_t(bytes.at(at));
    return width == 1 ? low : low | uint8_t(bytes.at(at + 1)) << 8;
}

// A piece as the device holds it now.
QByteArray storedPiece(int dataType, int channel, int piece)
{
    // Piece p is bytes 8p to 8p + 7 of the record the device holds for that channel.
    const QByteArray record =
        dataType == OutputData ? device().outputRecord(channel) : device().inputRecord(channel);
    return record.mid(8 * piece, 8);
}

// The ranges of the device values, from the processor's documentation.
struct Range
{
    int dataType;
    int firstPiece;
    int lastPiece;
    int at;
    int width;
    int min;
    int max;
};
const Range kRanges[] = {
    {OutputData, 0, 30, 0, 2, 20, 20000},  {OutputData, 0, 30, 2, 2, 400, 800},
    {OutputData, 0, 30, 4, 2, 4, 295},     {OutputData, 31, 31, 0, 1, 0, 1},
    {OutputData, 31, 31, 1, 1, 0, 1},      {OutputData, 31, 31, 2, 2, 0, 600},
    {OutputData, 31, 31, 4, 2, 0, 960},    {OutputData, 33, 35, 0, 1, 0, 100},
    {OutputData, 33, 35, 4, 1, 0, 100},    {OutputData, 36, 36, 4, 2, 4, 295},
    {OutputData, 36, 36, 6, 2, 20, 20000}, {InputData, 0, 6, 0, 2, 20, 20000},
    {InputData, 0, 6, 2, 2, 400, 800},     {InputData, 0, 6, 4, 2, 4, 295},
    {InputData, 7, 7, 1, 1, 0, 1},         {InputData, 7, 7, 4, 2, 0, 480},
    {InputData, 7, 7, 6, 2, 0, 5},
};

// The system blocks' fields with a range, as the processor's documentation gives them; the
// shutdown delay (no visible control) and the current group (no mark beyond 1..6) are
// carried as the device holds them.
struct SystemRange
{
    // The block id, matched against a system write's channel field, which is where systemWrite
    // puts it.
    int block;
    int at;
    int width;
    int min;
    int max;
};
const SystemRange kSystemRanges[] = {
    {SystemData1Block, 0, 1, 0, 6},   {SystemData1Block, 2, 2, 0, 132},
    {SystemData1Block, 4, 1, 0, 1},   {SystemData1Block, 5, 1, 0, 1},
    {SystemData1Block, 6, 1, 0, 1},   {SystemData3Block, 0, 1, 0, 100},
    {SystemData3Block, 1, 1, 0, 100}, {SystemData3Block, 5, 1, 0, 100},
    {SystemData4Block, 2, 1, 0, 1},   {SystemData4Block, 3, 1, 0, 9},
    {SystemData5Block, 0, 1, 0, 1},   {SystemData5Block, 1, 1, 0, 100},
    {SystemData5Block, 2, 1, 0, 6},
};

QString systemOutsideItsRange(const Write& w)
{
    // Adds to the table one row per speaker type: bytes 0 to 11 of block 2, each 0 to 28. Only
    // rows of the write's block whose field fits in the payload are checked, and the first value
    // out of range is reported.
    QList<SystemRange> ranges(std::begin(kSystemRanges), std::end(kSystemRanges));
    for (int type = 0; type < 12; ++type)
        ranges.append({SystemData2Block, type, 1, 0, 28});
    for (const SystemRange& r : ranges) {
        if (r.block != w.channel || r.at + r.width > w.payload.size())
            continue;
        const int value = valueAt(w.payload, r.at, r.width);
        if (value < r.min || value > r.max)
            return QStringLiteral("system block %1 byte %2: %3")
                .arg(w.channel)
                .arg(r.at)
                .arg(value);
    }
    return QString();
}

// The crossover panel never shows a low-pass corner below the high-pass corner.
QString crossedCorners(const Write& w)
{
    // A piece 32 write holds the corners at offset 0. A 296-byte payload is taken as a whole
    // output record, where piece 32 starts at 256. Anything else has no corners and passes.
    const int at = w.piece == kCrossoverPiece ? 0 : w.payload.size() == 296 ? 256 : -1;
    if (w.dataType != OutputData || at < 0 || at + 8 > w.payload.size())
        return QString();
    const int high = valueAt(w.payload, at, 2);
    const int low = valueAt(w.payload, at + 4, 2);
    // CH1's corners as stored, 10000 over 5000, would be reported here.
    return high > low
               ? QStringLiteral("channel %1 crossover %2 / %3").arg(w.channel).arg(high).arg(low)
               : QString();
}

QString outsideItsRange(const Write& w)
{
    // System writes go only through the system table. Other writes are first checked for crossed
    // corners, then against each kRanges row covering their piece, and the first failure is
    // returned as text; empty means within range.
    if (w.dataType == SystemData)
        return systemOutsideItsRange(w);
    if (!crossedCorners(w).isEmpty())
        return crossedCorners(w);
    for (const Range& r : kRanges) {
        if (r.dataType != w.dataType || w.piece < r.firstPiece || w.piece > r.lastPiece)
            continue;
        const int value = valueAt(w.payload, r.at, r.width);
        if (value < r.min || value > r.max)
            return QStringLiteral("type %1 channel %2 piece %3 byte %4: %5")
                .arg(w.dataType)
                .arg(w.channel)
                .arg(w.piece)
                .arg(r.at)
                .arg(value);
    }
    return QString();
}

// The pieces as the widgets show them; what no widget shows is the device's own.
Write shownBand(int dataType, int channel, int band, const QByteArray& before, int freq, int level,
                int q)
{
    // Starts from the device's piece, so bytes 6 and 7, which no band widget sets, keep the
    // device's value.
    QByteArray piece = before;
    put(&piece, 0, 2, freq);
    put(&piece, 2, 2, level);
    put(&piece, 4, 2, q);
    return {dataType, channel, band, piece};
}

Write shownStrip(m_widget& w, int channel, const QByteArray& before)
{
    QByteArray piece = before;
    // Byte 0 is 0 when the mute button is checked and 1 otherwise; byte 1 is 1 for a checked
    // polarity button.
    piece[0] = char(w.m_muteButtons.at(channel)->isChecked() ? 0 : 1);
    piece[1] = char(w.m_polarityButtons.at(channel)->isChecked() ? 1 : 0);
    put(&piece, 2, 2, int(w.m_volumeSpinBoxes.at(channel)->value()));
    // The delay box is chosen by speaker position. A channel with no type, or with a position
    // below 1, keeps the device's delay bytes.
    const int position = SpeakerPosition(w.m_channelTypes.value(channel, -1));
    if (position >= 1)
        put(&piece, 4, 2, int(w.m_delaySpinBoxes.at(position - 1)->value()));
    return {OutputData, channel, kLevelPiece, piece};
}

Write shownCrossover(m_widget& w, int channel, const QByteArray& before)
{
    QByteArray piece = before;
    // Only offsets 0 and 4 come from the boxes; bytes 2, 3, 6 and 7 stay as the device had them.
    put(&piece, 0, 2, w.ui->HPF_Hz_spinBox->value());
    put(&piece, 4, 2, w.ui->LPF_Hz_spinBox->value());
    return {OutputData, channel, kCrossoverPiece, piece};
}

QString crossoverSeen(m_widget& w)
{
    // Describes the channel now selected in the window; g_currentChannel counts from 0.
    return QStringLiteral("CH%1 crossover %2 / %3")
        .arg(g_currentChannel + 1)
        .arg(w.ui->HPF_Hz_spinBox->value())
        .arg(w.ui->LPF_Hz_spinBox->value());
}

Write shownAllPass(AllPassDialog* d, int channel, const QByteArray& before)
{
    QByteArray piece = before;
    // Byte 3 holds the type's index, and bytes 4 and 6 hold the Q and frequency the dialog shows.
    // Bytes 0 to 2 stay as the device had them.
    piece[3] = char(d->findChild<QComboBox*>(QStringLiteral("TypeComboBox"))->currentIndex());
    put(&piece, 4, 2,
        int(d->findChild<qvalue_doubleSpinBox_control*>(QStringLiteral("QValueLabel"))->value()));
    put(&piece, 6, 2,
        d->findChild<frequency_spinbox_control*>(QStringLiteral("HzSpinBox"))->value());
    return {OutputData, channel, kAllPassPiece, piece};
}

Write shownInputPanel(InputEq_Dialog* d, int inputIndex, const QByteArray& before)
{
    QByteArray piece = before;
    // Input piece 7: byte 1 is the polarity, bytes 4 and 5 the delay, and bytes 6 and 7 the
    // sensitivity index.
    piece[1] = char(d->m_polarityButtons.at(inputIndex)->isChecked() ? 1 : 0);
    put(&piece, 4, 2, int(d->m_inputDelayBoxes.at(inputIndex)->value()));
    put(&piece, 6, 2, d->m_sensitivityBoxes.at(inputIndex)->currentIndex());
    return {InputData, inputIndex, kInputLevelPiece, piece};
}

Write shownMix(remixing_dialog* d, int channel, int piece, const QByteArray& before)
{
    QByteArray bytes = before;
    // Byte i of piece p is the cell of input (p - 33) * 8 + i. For example, piece 34 starts at
    // input 8.
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(d->m_cells.value(uint8_t(channel)).at((piece - 33) * 8 + i)->sliderValue());
    return {OutputData, channel, piece, bytes};
}

void typeInto(QAbstractSpinBox* box, const QString& text)
{
    // Takes the focus, selects everything so the text replaces the value, then confirms with
    // Return.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Each box takes the focus and gives it to the next; the last one gives it back.
void leaveEach(QWidget* dialog, const QList<QWidget*>& boxes)
{
    // The focus moves only in the active window. Disabled boxes are left out since they cannot
    // take the focus, and at least two are needed so that each loses the focus once; returning to
    // the first makes the last one lose it too.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QList<QWidget*> enabled;
    for (QWidget* box : boxes) {
        if (box->isEnabled())
            enabled << box;
    }
    QVERIFY(enabled.size() > 1);
    for (QWidget* box : enabled) {
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
    }
    enabled.first()->setFocus();
    QTRY_VERIFY(enabled.first()->hasFocus());
}

template <typename T> QList<QWidget*> widgets(const QList<T*>& list)
{
    // Turns a typed pointer list into QWidget pointers, so lists of different box types can be
    // joined with +.
    return QList<QWidget*>(list.begin(), list.end());
}

void settle(m_widget& w)
{
    // Waits up to 20 s for the model's queue to empty, then pauses 20 ms more.
    QVERIFY(QTest::qWaitFor([&w] { return w.m_model->m_queue.isEmpty(); }, 20000));
    QTest::qWait(20);
}

QAction* fileEntry(m_widget& w, const QString& text)
{
    // Returns the first action with exactly that text, or nullptr when none matches.
    for (QAction* action : w.m_fileMenu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The group dialog recalls an unnamed group; the question asked first, the group's button
// and the notice of its values are kept.
void recallGroup(m_widget& w, int group, QStringList* seen)
{
    // The handler is set up before the menu entry opens the dialog. It arranges the answer 是 to
    // the question the recall asks and keeps its text, presses the group's button and waits for
    // the recall's writes. It then records the question, the button's text and the notice's text
    // when a notice exists.
    whenModal<sound_effect_call_dialog>([&w, group, seen](sound_effect_call_dialog* d) {
        QString question;
        grouptest::answerQuestion(QStringLiteral("是"), &question);
        emit d->m_groupButtons.at(group - 1)->pressed();
        settle(w);
        *seen << question << QStringLiteral("button ") + d->m_groupButtons.at(group - 1)->text();
        if (w.m_storedValuesNotice)
            *seen << w.m_storedValuesNotice->text();
        d->close();
    });
    fileEntry(w, QStringLiteral("音效调用"))->trigger();
}

void recallErasedGroup(m_widget& w, QStringList* seen)
{
    recallGroup(w, kErasedGroup, seen);
}

// The recall's own frames: the main mute, the groups chosen, the mute put back.
QList<Write> recallFrames(const MessageModel& model)
{
    // Built from the model's system struct after the recall: block 1 (bytes 0 to 7) with byte 5,
    // the main mute, set to 0, then block 4 (bytes 40 to 47), then block 1 as the model holds it.
    QByteArray system(reinterpret_cast<const char*>(&model.m_systemData), sizeof(System));
    QByteArray muted = system.mid(0, 8);
    muted[5] = 0;
    return {{SystemData, SystemData1Block, 0, muted},
            {SystemData, SystemData4Block, 0, system.mid(40, 8)},
            {SystemData, SystemData1Block, 0, system.mid(0, 8)}};
}

// The notice of the values beyond the ranges, once it shows.
void noticeShown(m_widget& w, QStringList* seen)
{
    // Uses qWaitFor's default timeout. If the notice never shows, nothing is added, and the case's
    // mustSee check fails instead.
    if (QTest::qWaitFor(
            [&w] { return w.m_storedValuesNotice && w.m_storedValuesNotice->isVisible(); }))
        *seen << w.m_storedValuesNotice->text();
}

// Acts on the connected window and keeps the texts it was shown; returns the writes the
// widgets' values make, in order.
using Act = std::function<QList<Write>(m_widget&, QStringList*)>;

struct Case
{
    // The row's name in the test output.
    const char* name;
    Act act;
    QStringList mustSee; // parts of the texts shown
};

const QList<Case>& cases()
{
    // Static, so each lambda and string is built once, and data rows refer to cases by index.
    static const QList<Case> list = {
        {"read-out",
         [](m_widget& w, QStringList* seen) {
             // The read-out writes nothing. Its notice must give the 12 stored values and the
             // 30000 Hz of CH1's band.
             noticeShown(w, seen);
             return QList<Write>();
         },
         {QStringLiteral("共%1个").arg(kOutOfRange),
          QStringLiteral("输出通道1，频段%1，频率为30000").arg(kBand + 1)}},
        {"crossed corners: channels selected",
         [](m_widget& w, QStringList* seen) {
             *seen << crossoverSeen(w);
             // Selecting channels only shows values. Each crossed pair is shown with the low-pass
             // raised to the high-pass: 10000 / 10000 and 12000 / 12000.
             w.m_channelButtons.at(kOtherCrossed)->click();
             *seen << crossoverSeen(w);
             w.m_channelButtons.at(0)->click();
             return QList<Write>();
         },
         {QStringLiteral("CH1 crossover 10000 / 10000"),
          QStringLiteral("CH%1 crossover 12000 / 12000").arg(kOtherCrossed + 1)}},
        {"crossed corners: the high-pass typed",
         [](m_widget& w, QStringList*) {
             const QByteArray before = storedPiece(OutputData, 0, kCrossoverPiece);
             // Typing 9000 writes CH1's piece 32 with both corners as the boxes then show, and
             // keeps the device's other bytes.
             typeInto(w.ui->HPF_Hz_spinBox, QStringLiteral("9000"));
             settle(w);
             return QList<Write>{shownCrossover(w, 0, before)};
         },
         {}},
        {"crossed corners: the low-pass typed on CH3",
         [](m_widget& w, QStringList*) {
             w.m_channelButtons.at(kOtherCrossed)->click();
             const QByteArray before = storedPiece(OutputData, kOtherCrossed, kCrossoverPiece);
             // On CH3, the typed low-pass of 15000 lies above the shown high-pass of 12000.
             typeInto(w.ui->LPF_Hz_spinBox, QStringLiteral("15000"));
             settle(w);
             return QList<Write>{shownCrossover(w, kOtherCrossed, before)};
         },
         {}},
        {"recall of a group with crossed corners",
         [](m_widget& w, QStringList* seen) {
             // Group 2 gets factory output records on all 12 channels, then CH1's corners 10306
             // over 9173 in that group. The recall may write only its three system frames, and the
             // notice must name the one crossed value.
             for (int channel = 0; channel < 12; ++channel)
                 device().setOutputRecord(channel, emu::FactoryRecords::output(), kCrossedGroup);
             storeCorners(0, 10306, 9173, kCrossedGroup);
             recallGroup(w, kCrossedGroup, seen);
             return recallFrames(*w.m_model);
         },
         {QStringLiteral("共1个"),
          QStringLiteral("输出通道1，低通频率为9173，显示范围为10306到20000")}},
        {"recall of an erased group",
         [](m_widget& w, QStringList* seen) {
             // The erased group has no name. The question, the button text and the 65535 frequency
             // read from erased flash must all be shown, and only the recall frames written.
             recallErasedGroup(w, seen);
             return recallFrames(*w.m_model);
         },
         {QStringLiteral("音效%1没有名称").arg(kErasedGroup),
          QStringLiteral("button 音效%1").arg(kErasedGroup), QStringLiteral("频率为65535")}},
        {"recall, then a level typed",
         [](m_widget& w, QStringList* seen) {
             recallErasedGroup(w, seen);
             QList<Write> expected = recallFrames(*w.m_model);
             // Read after the recall, so the expected strip starts from what the device holds
             // then. The -6 typed for CH3 must follow the three recall frames.
             const QByteArray before = storedPiece(OutputData, 2, kLevelPiece);
             typeInto(w.m_volumeSpinBoxes.at(2), QStringLiteral("-6"));
             settle(w);
             return expected << shownStrip(w, 2, before);
         },
         {}},
        {"recall, then a mixer cell moved",
         [](m_widget& w, QStringList* seen) {
             recallErasedGroup(w, seen);
             QList<Write> expected = recallFrames(*w.m_model);
             const QByteArray before = storedPiece(OutputData, 1, 33);
             // The cell of input 3 on channel 1 confirms 40 by its signal alone. The expected
             // piece 33 is read from the cells after the write.
             whenModal<remixing_dialog>([&](remixing_dialog* d) {
                 // As its box confirms a typed level; the focus stays where it was.
                 emit d->m_cells.value(1)
                     .at(3)
                     ->findChild<frequency_spinbox_control*>()
                     ->editingFinished(40);
                 settle(w);
                 expected << shownMix(d, 1, 33, before);
                 d->close();
             });
             emit w.ui->MixerButton->pressed();
             return expected;
         },
         {}},
        {"all-pass opened, boxes left",
         [](m_widget& w, QStringList*) {
             whenModal<AllPassDialog>([](AllPassDialog* d) {
                 // Walking the focus through the all-pass boxes without an edit must write
                 // nothing, even though CH1's stored all-pass Q and frequency are out of range.
                 leaveEach(d, {d->findChild<QWidget*>(QStringLiteral("QValueLabel")),
                               d->findChild<QWidget*>(QStringLiteral("HzSpinBox")),
                               d->findChild<QWidget*>(QStringLiteral("TypeComboBox"))});
                 d->close();
             });
             emit w.findChild<QPushButton*>(QStringLiteral("CH0AllPass_Button"))->pressed();
             return QList<Write>();
         },
         {}},
        {"all-pass set to second order",
         [](m_widget& w, QStringList*) {
             QList<Write> expected;
             const QByteArray before = storedPiece(OutputData, 0, kAllPassPiece);
             whenModal<AllPassDialog>([&](AllPassDialog* d) {
                 // Choosing index 2 writes piece 36 with the Q and frequency as shown, not the
                 // 65535 and 30000 the device holds.
                 d->findChild<QComboBox*>(QStringLiteral("TypeComboBox"))->setCurrentIndex(2);
                 expected << shownAllPass(d, 0, before);
                 d->close();
             });
             emit w.findChild<QPushButton*>(QStringLiteral("CH0AllPass_Button"))->pressed();
             return expected;
         },
         {}},
        {"input EQ opened, every box left",
         [](m_widget& w, QStringList*) {
             whenModal<InputEq_Dialog>([](InputEq_Dialog* d) {
                 // Walking the focus through every enabled input EQ box must write nothing.
                 leaveEach(d, widgets(d->m_inputDelayBoxes) + widgets(d->m_freqSpinBoxes) +
                                  widgets(d->m_qSpinBoxes) + widgets(d->m_gainSpinBoxes));
                 d->close();
             });
             emit w.ui->InEqButton->pressed();
             return QList<Write>();
         },
         {}},
        {"input EQ band gain typed",
         [](m_widget& w, QStringList*) {
             QList<Write> expected;
             const QByteArray before = storedPiece(InputData, 0, kInputBand);
             whenModal<InputEq_Dialog>([&](InputEq_Dialog* d) {
                 // Gain 5 on band 2 of input 1 writes that band's piece with the frequency and Q
                 // as shown, where the device held Q code 65535.
                 typeInto(d->m_gainSpinBoxes.at(kInputBand), QStringLiteral("5"));
                 expected << shownBand(InputData, 0, kInputBand, before,
                                       d->m_freqSpinBoxes.at(kInputBand)->value(),
                                       int(d->m_gainSpinBoxes.at(kInputBand)->value()),
                                       int(d->m_qSpinBoxes.at(kInputBand)->value()));
                 d->close();
             });
             emit w.ui->InEqButton->pressed();
             return expected;
         },
         {}},
        {"input EQ polarity switched",
         [](m_widget& w, QStringList*) {
             QList<Write> expected;
             const QByteArray before = storedPiece(InputData, 0, kInputLevelPiece);
             whenModal<InputEq_Dialog>([&](InputEq_Dialog* d) {
                 // Input 1's polarity was stored as 2. The written piece 7 carries the new
                 // polarity with the delay and sensitivity as the dialog shows them.
                 d->m_polarityButtons.at(0)->click();
                 expected << shownInputPanel(d, 0, before);
                 d->close();
             });
             emit w.ui->InEqButton->pressed();
             return expected;
         },
         {}},
        {"delay groups opened, every box left",
         [](m_widget& w, QStringList*) {
             whenModal<delay_group_dialog>([](delay_group_dialog* d) {
                 // Walking the focus through every delay and level box of the dialog must write
                 // nothing.
                 leaveEach(d,
                           widgets(d->findChildren<delay_DoubleSpinBox_control*>()) +
                               widgets(d->findChildren<channel_volume_DoubleSpinBox_control*>()));
                 d->close();
             });
             emit w.ui->EqLinkButton_2->pressed();
             return QList<Write>();
         },
         {}},
        {"delay groups, a delay typed",
         [](m_widget& w, QStringList*) {
             const QByteArray before = storedPiece(OutputData, 0, kLevelPiece);
             whenModal<delay_group_dialog>([](delay_group_dialog* d) {
                 // A delay typed in the dialog writes CH1's piece 31. The expected piece is read
                 // from the main window after the dialog closes, with its mute, level and delay as
                 // shown there.
                 typeInto(d->findChild<delay_DoubleSpinBox_control*>(
                              QStringLiteral("delay_mm1_doubleSpinBox")),
                          QStringLiteral("10"));
                 d->close();
             });
             emit w.ui->EqLinkButton_2->pressed();
             return QList<Write>{shownStrip(w, 0, before)};
         },
         {}},
        {"band gain typed in the window",
         [](m_widget& w, QStringList*) {
             const QByteArray before = storedPiece(OutputData, 0, kBand);
             // Gain 3 on CH1's band 4, which was stored at 30000 Hz with Q code 65535, is written
             // with the frequency and Q the boxes show.
             typeInto(w.m_gainSpinBoxes.at(kBand), QStringLiteral("3"));
             return QList<Write>{shownBand(OutputData, 0, kBand, before,
                                           w.m_freqSpinBoxes.at(kBand)->value(),
                                           int(w.m_gainSpinBoxes.at(kBand)->value()),
                                           int(w.m_qSpinBoxes.at(kBand)->value()))};
         },
         {}},
        {"mixer and group dialogs opened",
         [](m_widget& w, QStringList*) {
             // Opening and closing the mixer, group recall and group save dialogs with no edit
             // writes nothing; the recall dialog closes without any button being pressed.
             whenModal<remixing_dialog>([](remixing_dialog* d) { d->close(); });
             emit w.ui->MixerButton->pressed();
             whenModal<sound_effect_call_dialog>([](sound_effect_call_dialog* d) { d->close(); });
             fileEntry(w, QStringLiteral("音效调用"))->trigger();
             whenModal<sound_effect_save_dialog>([](sound_effect_save_dialog* d) { d->close(); });
             fileEntry(w, QStringLiteral("音效保存"))->trigger();
             return QList<Write>();
         },
         {}},
    };
    return list;
}

// A processor whose system record holds values beyond the window's controls, the status reply
// telling the same main controls: each value as stored and as the window shows it.
constexpr int kNoTypeChannel = 4;
// Twelve rows of kSystemValues show a value unlike the stored one, and that is the count the
// notice must give.
constexpr int kSystemOutOfRange = 12;
struct SystemValue
{
    // The byte offset in the system record, the field's width, the value stored and the value the
    // window must show; the last two are equal for fields carried unchanged.
    int offset;
    int width;
    int stored;
    int shown;
};
const SystemValue kSystemValues[] = {
    {0, 1, 9, 6},                    // main source beyond the list: its last item
    {1, 1, 0x5A, 0x5A},              // no control: carried
    {2, 2, 200, 132},                // main volume: +6 dB
    {4, 1, 7, 1},                    // amplifier on
    {5, 1, 7, 0},                    // main mute: every value but 1 is muted
    {6, 1, 7, 1},                    // automatic Bluetooth on
    {7, 1, 0xA5, 0xA5},              // no control
    {8 + kNoTypeChannel, 1, 200, 0}, // a speaker type beyond the table: none
    {20, 1, 0x77, 0x77},             // reserved
    {28, 2, 0xBEEF, 0xBEEF},         // dynamic EQ, no control
    {33, 1, 150, 100},               // low-level volume
    {38, 1, 250, 250},               // brightness, no control
    {41, 1, 200, 200},               // shutdown delay, no visible control
    {42, 1, 7, 1},                   // loudness on
    {43, 1, 12, 9},                  // noise gate: its last level
    {44, 1, 99, 99},                 // language, no control
    {46, 1, 9, 9},                   // current group: no button marked
    {48, 1, 5, 1},                   // auxiliary source: its last item
    {49, 1, 150, 100},               // attenuation
    {50, 1, 9, 0},                   // boot source beyond the list: its first item
    {51, 1, 0xFF, 0xFF},             // enabled sources, bit 7 as it is
};

void storeSystemOutOfRange()
{
    emu::EmulatedProcessor& d = device();
    d.changeAtDevice(200, 7, 9);
    // Writes each table value at its offset. Factory output records then go to group 1 of all 12
    // channels, the group the recall case recalls.
    for (const SystemValue& v : kSystemValues)
        emu::setSystemField(d, v.offset, v.width, v.stored);
    for (int channel = 0; channel < 12; ++channel)
        d.setOutputRecord(channel, emu::FactoryRecords::output(), 1);
}

// The device's system record with each value of the table as the window shows it.
QByteArray shownSystem()
{
    // Starts from the device's image, so bytes not in the table keep the device's values.
    QByteArray image = device().systemImage();
    for (const SystemValue& v : kSystemValues)
        put(&image, v.offset, v.width, v.shown);
    return image;
}

Write systemWrite(const QByteArray& image, int block)
{
    struct Block
    {
        int id;
        int offset;
        int size;
    };
    // Maps each block id to its slice of the system image: block 1 is bytes 0 to 7, block 2 bytes
    // 8 to 31, block 3 bytes 32 to 39, block 4 bytes 40 to 47 and block 5 bytes 48 to 55. An
    // unknown id gives a default Write.
    static const Block blocks[] = {{SystemData1Block, 0, 8},
                                   {SystemData2Block, 8, 24},
                                   {SystemData3Block, 32, 8},
                                   {SystemData4Block, 40, 8},
                                   {SystemData5Block, 48, 8}};
    for (const Block& b : blocks) {
        if (b.id == block)
            return {SystemData, block, 0, image.mid(b.offset, b.size)};
    }
    return {};
}

// The main controls and the speaker types as the window shows them.
void putMainControls(m_widget& w, QByteArray* image)
{
    // Byte 0 is the source's original index and bytes 2 and 3 the volume. Byte 5 is 1 when
    // sounding and 0 when muted.
    put(image, 0, 1, w.ui->Main_Sour_comboBox->currentOriginalIndex());
    put(image, 2, 2, w.ui->Main_Vol_Slider->value());
    put(image, 5, 1, w.ui->MainMuteButton->isChecked() ? 0 : 1);
}

void putChannelTypes(m_widget& w, QByteArray* image)
{
    // Bytes 8 to 19 hold one type per channel. A channel missing from m_channelTypes gives -1,
    // which is stored as 0xFF.
    for (int channel = 0; channel < 12; ++channel)
        put(image, 8 + channel, 1, w.m_channelTypes.value(channel, -1));
}

QString mainControlsSeen(m_widget& w)
{
    // After the read-out this must give source 6, volume 132 and muted, the shown values of bytes
    // 0, 2 and 5, along with the text on CH5's type button.
    return QStringLiteral("source %1 volume %2 %3 CH%4 %5")
        .arg(w.ui->Main_Sour_comboBox->currentOriginalIndex())
        .arg(w.ui->Main_Vol_Slider->value())
        .arg(w.ui->MainMuteButton->isChecked() ? QStringLiteral("muted")
                                               : QStringLiteral("sounding"))
        .arg(kNoTypeChannel + 1)
        .arg(w.m_typeButtons.at(kNoTypeChannel)->text());
}

// Runs act on the settings dialog of that menu entry, opened modally.
template <typename T> void inSettingsDialog(const char* entry, const std::function<void(T*)>& act)
{
    // The handler is set up before the entry, looked up by its UTF-8 name in g_setupMenuIndex, is
    // triggered; act runs, then the dialog closes.
    whenModal<T>([act](T* d) {
        act(d);
        d->close();
    });
    g_setupMenuIndex.value(QString::fromUtf8(entry))->trigger();
}

// Passed to runCase as the kind, so that writes of every record type are compared.
constexpr int AnyRecord = -1;

// A row for each case of the table, by its name.
// Each row with a unit that acknowledges writes and with one that answers them with the bytes
// it stored.
template <typename T> void addRows(const QList<T>& table)
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("dataAnswers");
    // Each case becomes two rows: first every case with writes acknowledged, then every case again
    // with writes answered with data. Each row holds the case's index.
    for (bool dataAnswers : {false, true})
        for (int i = 0; i < table.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(
                QLatin1String(table.at(i).name),
                dataAnswers ? QStringLiteral(", writes answered with data") : QString())))
                << i << dataAnswers;
}

// A live write whose block the window's record and the device no longer agree on: an edit
// undone, or never stored.
QString undoneEdit(const MessageModel& model, const QList<Write>& sent)
{
    // Skips system writes and any payload that is not a single eight-byte piece. Reads the model's
    // record as raw bytes at 8 * piece and reports the first piece that differs from the device's,
    // with both in hex; empty means all agree.
    for (const Write& write : sent) {
        if (write.dataType == SystemData || write.payload.size() != 8)
            continue;
        const auto* record =
            write.dataType == OutputData
                ? reinterpret_cast<const char*>(model.m_outputs.value(uint8_t(write.channel)))
                : reinterpret_cast<const char*>(model.m_inputs.value(uint8_t(write.channel)));
        // A channel missing from the model's map yields null and is skipped.
        if (record == nullptr)
            continue;
        const QByteArray held = QByteArray(record + 8 * write.piece, 8);
        if (held != storedPiece(write.dataType, write.channel, write.piece))
            return QStringLiteral("type %1 channel %2 piece %3: window %4, device %5")
                .arg(write.dataType)
                .arg(write.channel)
                .arg(write.piece)
                .arg(QString::fromLatin1(held.toHex()),
                     QString::fromLatin1(
                         storedPiece(write.dataType, write.channel, write.piece).toHex()));
    }
    return QString();
}

// Connects the window to the processor as store leaves it; the read-out writes nothing. Then
// every write of act is within its range, those of the kind (or of any) are the writes act
// returns, otherWrites are of other kinds, and the texts shown hold mustSee.
void runCase(m_widget& w, void (*store)(), const Act& act, const QStringList& mustSee, int kind,
             int otherWrites)
{
    QFETCH(bool, dataAnswers);
    emu::AnswerForm form;
    form.writesAnsweredWithData = dataAnswers;
    // The answer form is set before seeding and connecting, so the read-out already meets it.
    device().setAnswerForm(form);
    store();
    // Clearing the log after seeding leaves only the connection's frames in the read-out.
    device().clearLog();
    QVERIFY(connectWindow(&w));
    const QList<QByteArray> readOut = device().receivedFrames();
    // Connecting must only read; no write may appear among the frames received.
    QCOMPARE(writesIn(readOut.begin(), readOut.end()), QList<Write>());
    QList<Write> expected;
    QStringList seen;
    // expected is assigned inside the recorded action, so writes made while act works count as
    // sent.
    const QList<Write> sent = writesOf(*w.m_model, [&] { expected = act(w, &seen); });
    QList<Write> compared;
    for (const Write& write : sent) {
        // The range check applies to every write, including those of other kinds.
        QVERIFY2(outsideItsRange(write).isEmpty(), qPrintable(outsideItsRange(write)));
        if (kind == AnyRecord || write.dataType == kind)
            compared << write;
    }
    // Writes of the kind must equal the expected ones in order, and otherWrites counts all the
    // rest.
    QCOMPARE(compared, expected);
    QCOMPARE(sent.size() - compared.size(), otherWrites);
    // The kept texts are joined, so a mustSee part can match anywhere in them.
    const QString texts = seen.join(QLatin1Char('\n'));
    for (const QString& part : mustSee)
        QVERIFY2(texts.contains(part), qPrintable(texts));
    // Finally, no piece written may differ between the window's model and the device.
    QVERIFY2(undoneEdit(*w.m_model, sent).isEmpty(), qPrintable(undoneEdit(*w.m_model, sent)));
}

struct SystemCase
{
    const char* name;
    Act act; // returns the system writes
    QStringList mustSee;
    int otherWrites; // writes of other records the action makes
};

const QList<SystemCase>& systemCases()
{
    static const QList<SystemCase> list = {
        {"read-out",
         [](m_widget& w, QStringList* seen) {
             // The notice must give 12 values and the main source of 9 against 0 to 6. The
             // controls must read source 6, volume 132 and muted, with CH5's type button showing
             // 空.
             noticeShown(w, seen);
             *seen << mainControlsSeen(w);
             return QList<Write>();
         },
         {QStringLiteral("共%1个").arg(kSystemOutOfRange),
          QStringLiteral("系统设置，主音源为9，显示范围为0到6"),
          QStringLiteral("source 6 volume 132 muted CH%1 空").arg(kNoTypeChannel + 1)},
         0},
        {"recall: the main mute and back",
         [](m_widget& w, QStringList* seen) {
             // Recalling group 1 writes block 1 with the main mute byte 5 at 0, then block 4 with
             // bytes 46 and 47 at 1, then block 1 as shown. Bytes without a control, such as byte
             // 1's 0x5A, go out as stored.
             QByteArray image = shownSystem();
             recallGroup(w, 1, seen);
             putMainControls(w, &image);
             QByteArray muted = image;
             put(&muted, 5, 1, 0);
             QByteArray groups = image;
             put(&groups, 46, 1, 1);
             put(&groups, 47, 1, 1);
             return QList<Write>{systemWrite(muted, SystemData1Block),
                                 systemWrite(groups, SystemData4Block),
                                 systemWrite(image, SystemData1Block)};
         },
         {QStringLiteral("音效1没有名称")},
         0},
        {"main mute switched off",
         [](m_widget& w, QStringList*) {
             QByteArray image = shownSystem();
             // The button shows muted, so the click sounds it: byte 5 becomes 1 in one block 1
             // write, which carries source 6 and volume 132 in place of 9 and 200.
             w.ui->MainMuteButton->click();
             putMainControls(w, &image);
             return QList<Write>{systemWrite(image, SystemData1Block)};
         },
         {},
         0},
        {"main volume moved",
         [](m_widget& w, QStringList*) {
             QByteArray image = shownSystem();
             // The volume of 120 goes to bytes 2 and 3 in a single block 1 write.
             w.ui->Main_Vol_Slider->setValue(120);
             putMainControls(w, &image);
             return QList<Write>{systemWrite(image, SystemData1Block)};
         },
         {},
         0},
        {"loudness pressed",
         [](m_widget& w, QStringList*) {
             QByteArray image = shownSystem();
             w.ui->loudnessButton->click();
             // Byte 42 is 1 when the button's type property reads loudness_press after the click,
             // else 0. One block 4 write carries it, with the noise gate as 9 and the uncontrolled
             // bytes as stored.
             put(&image, 42, 1,
                 int(w.ui->loudnessButton->property("type") == QStringLiteral("loudness_press")));
             return QList<Write>{systemWrite(image, SystemData4Block)};
         },
         {},
         0},
        {"CH1 emptied: its crossover and mix, then the types",
         [](m_widget& w, QStringList*) {
             QByteArray image = shownSystem();
             // Emptying CH1's type writes block 2 with each channel's type as the window holds it,
             // plus four writes of other records.
             emit w.m_typeButtons.at(0)->sig_buttonClick(true);
             w.m_typeMenu->findChild<QAction*>(QStringLiteral("actionUndefined"))->trigger();
             putChannelTypes(w, &image);
             return QList<Write>{systemWrite(image, SystemData2Block)};
         },
         {},
         4},
        {"advanced settings opened",
         [](m_widget&, QStringList* seen) {
             // The dialog must show bytes 48, 49, 43 and 6 as 1, 100, 9 and 1, the table's shown
             // values, and opening it writes nothing.
             inSettingsDialog<advanced_dialog>("高级", [seen](advanced_dialog* d) {
                 *seen << QStringLiteral("auxiliary %1 attenuation %2 noise %3 Bluetooth %4")
                              .arg(d->ui->comboBox->currentIndex())
                              .arg(d->ui->spinBox->value())
                              .arg(d->ui->comboBox_2->currentIndex())
                              .arg(int(d->ui->pushButton_3->isChecked()));
             });
             return QList<Write>();
         },
         {QStringLiteral("auxiliary 1 attenuation 100 noise 9 Bluetooth 1")},
         0},
        {"attenuation typed",
         [](m_widget&, QStringList*) {
             QByteArray image = shownSystem();
             QList<Write> expected;
             inSettingsDialog<advanced_dialog>("高级", [&](advanced_dialog* d) {
                 // Typing 41 writes block 5 with bytes 48 and 49 from the dialog, byte 50 as its
                 // shown 0 and byte 51 as the stored 0xFF.
                 typeInto(d->ui->spinBox, QStringLiteral("41"));
                 put(&image, 48, 1, d->ui->comboBox->currentIndex());
                 put(&image, 49, 1, d->ui->spinBox->value());
                 expected << systemWrite(image, SystemData5Block);
             });
             return expected;
         },
         {},
         0},
        {"source dialogs opened",
         [](m_widget&, QStringList* seen) {
             // The low-level slider shows 100 for the stored 150 and the boot source shows 0 for
             // 9; opening the three dialogs writes nothing.
             inSettingsDialog<audio_source_volume_dialog>(
                 "音源音量", [seen](audio_source_volume_dialog* d) {
                     *seen << QStringLiteral("low level %1").arg(d->ui->verticalSlider_2->value());
                 });
             inSettingsDialog<custom_audio_source_dialog>("自定义音源",
                                                          [](custom_audio_source_dialog*) {});
             inSettingsDialog<default_audio_source_dialog>(
                 "开机默认音源", [seen](default_audio_source_dialog* d) {
                     *seen << QStringLiteral("boot %1").arg(
                         d->findChild<CustomComboBox*>()->currentOriginalIndex());
                 });
             return QList<Write>();
         },
         {QStringLiteral("low level 100"), QStringLiteral("boot 0")},
         0},
        {"high-level volume moved",
         [](m_widget&, QStringList*) {
             QByteArray image = shownSystem();
             QList<Write> expected;
             inSettingsDialog<audio_source_volume_dialog>(
                 "音源音量", [&](audio_source_volume_dialog* d) {
                     // Moving slider 1 to 80 writes block 3 with bytes 32 to 37 taken from the six
                     // sliders, so byte 33 carries the shown 100.
                     d->ui->verticalSlider_1->setValue(80);
                     const QList<QSlider*> sliders = {
                         d->ui->verticalSlider_1, d->ui->verticalSlider_2, d->ui->verticalSlider_3,
                         d->ui->verticalSlider_4, d->ui->verticalSlider_5, d->ui->verticalSlider_6};
                     for (int k = 0; k < sliders.size(); ++k)
                         put(&image, 32 + k, 1, sliders.at(k)->value());
                     expected << systemWrite(image, SystemData3Block);
                 });
             return expected;
         },
         {},
         0},
    };
    return list;
}
} // namespace

// A processor holding values beyond the window's ranges, driven through the read-out, a
// recall and every dialog: no frame without an edit, none with a value outside its range,
// and every frame carries what the widgets show.
class tst_StoredValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void framesCarryWhatIsShown_data();
    void framesCarryWhatIsShown();
    void systemFramesCarryWhatIsShown_data();
    void systemFramesCarryWhatIsShown();

private:
    std::unique_ptr<m_widget> m_window;
};

void tst_StoredValues::initTestCase()
{
    // Keeps the window's saved settings out of the user's own for the whole run.
    useTemporarySettings();
}

void tst_StoredValues::init()
{
    // The device is reset and loaded with factory records before each new window is built and
    // shown; runCase seeds the device further and connects the window.
    device().reset();
    device().loadFactoryRecords();
    m_window = std::make_unique<m_widget>(1);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_StoredValues::cleanup()
{
    m_window.reset();
}

void tst_StoredValues::framesCarryWhatIsShown_data()
{
    addRows(cases());
}

void tst_StoredValues::framesCarryWhatIsShown()
{
    QFETCH(int, row);
    const Case& c = cases().at(row);
    // Output and input cases compare writes of every kind, and no other writes may occur.
    runCase(*m_window, storeValuesOutOfRange, c.act, c.mustSee, AnyRecord, 0);
}

void tst_StoredValues::systemFramesCarryWhatIsShown_data()
{
    addRows(systemCases());
}

// The same for the system record: its block writes carry each value as the window shows it,
// the fields without a control as the device holds them.
void tst_StoredValues::systemFramesCarryWhatIsShown()
{
    QFETCH(int, row);
    const SystemCase& c = systemCases().at(row);
    // System cases compare only system writes, and the case itself gives the count of other
    // writes.
    runCase(*m_window, storeSystemOutOfRange, c.act, c.mustSee, SystemData, c.otherWrites);
}

QTEST_MAIN(tst_StoredValues)
#include "tst_storedvalues.moc"
