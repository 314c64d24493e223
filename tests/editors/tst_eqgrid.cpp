/*
 * Tests the editor window's equalizer grid against the emulated processor. Each case may first
 * change bands in the processor's stored output records. It then acts on the window's spin boxes,
 * sliders, band buttons or the mode, bypass and reset buttons, and compares the band writes the
 * window sends with lines built by band(). The table in gridCases feeds the data-driven gridFrames
 * pair, while the other slots build their own EditorWindow and check widget state as well as
 * writes. Dialog answers are queued with answerNextBox before the click that opens the box. As the
 * cases read, a flat band holds level 600, and a typed gain of 5 becomes 650.
 */
#include "EditorWindow.h"

#include "CurveEq.h"
#include "LabelTables.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"

#include <QSlider>

using editors::EditorWindow;

namespace {
// Changes one band of a channel the emulated processor holds.
void setDeviceBand(emu::EmulatedProcessor& device, int channel, int band, int freq, int level)
{
    // Copies the whole stored record, patches one band through the output struct laid over its
    // bytes, and stores it back. setOutputRecord keeps the old bytes unless the size matches, so
    // the copy must stay full length. bandButtonMeansNotFlat shows that the window sees the change
    // when it loads.
    QByteArray bytes = device.outputRecord(channel);
    auto* record = reinterpret_cast<output*>(bytes.data());
    record->EQ[band].freq = uint16_t(freq);
    record->EQ[band].level = uint16_t(level);
    device.setOutputRecord(channel, bytes);
}

// Gives one expected write as text: channel/band, then frequency, level and q. Every call here
// uses the default q of 14. These lines are compared as text with the writes the window is
// recorded making.
QString band(int channel, int b, int freq, int level, int q = 14)
{
    return QStringLiteral("c%1/%2 f%3 l%4 q%5").arg(channel).arg(b).arg(freq).arg(level).arg(q);
}

// Gives the expected writes for a channel put back flat: one line per band, in band order, at the
// default frequency and level 600. The reset and graphic-mode checks compare against it, so its
// order is the order the window is expected to write in.
QStringList flatChannel(int channel)
{
    QStringList lines;
    for (int b = 0; b < CurveEq::kBandCount; ++b)
        lines << band(channel, b, int(g_defaultEqFrequencies[b]), 600);
    return lines;
}

// From the band sliders' Tab stop, keys as the user presses them: to the control that holds
// the focus.
void pressFromSliders(EditorWindow& w, const QList<Qt::Key>& keys)
{
    // The window must be active for key clicks to move focus. Focusing slider 0 with a Tab reason
    // gives a known start. Each key then goes to whichever widget holds the focus after the key
    // before it, so a Tab moves on to the next widget in the chain.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    w->m_bandSliders.at(0)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->m_bandSliders.at(0)->hasFocus());
    for (Qt::Key key : keys)
        QTest::keyClick(QApplication::focusWidget(), key);
}

// The answer is queued first because the box opens inside click().
void clickWithAnswer(QAbstractButton* button, const QString& answer)
{
    editors::answerNextBox(answer);
    button->click();
}

const QList<editors::FrameCase>& gridCases()
{
    // The table is built once and kept for the process, so gridFrames_data and gridFrames index
    // the same list by row. Each entry holds a name, a setup on the emulated processor (empty for
    // none), an action on the window and the band writes expected from it; an empty list expects
    // no write at all. The first four cases cover typing a value equal to the record and stepping
    // past 20 Hz and 20000 Hz: none of them may write.
    static const QList<editors::FrameCase> cases = {
        {"typed frequency equal to the record",
         {},
         [](EditorWindow& w) { EditorWindow::type(w->m_freqSpinBoxes.at(5), "63"); },
         {}},
        {"typed frequency",
         {},
         [](EditorWindow& w) { EditorWindow::type(w->m_freqSpinBoxes.at(5), "70"); },
         {band(0, 5, 70, 600)}},
        {"stepping down at 20 Hz",
         {},
         [](EditorWindow& w) { QTest::keyClick(w->m_freqSpinBoxes.at(0), Qt::Key_Down); },
         {}},
        {"stepping up at 20000 Hz",
         {},
         [](EditorWindow& w) { QTest::keyClick(w->m_freqSpinBoxes.at(30), Qt::Key_Up); },
         {}},
        {"typed gain beyond -20 dB stops at level 400",
         {},
         [](EditorWindow& w) { EditorWindow::type(w->m_gainSpinBoxes.at(3), "-25"); },
         {band(0, 3, 40, 400)}},
        {"linked gain: the partner is clamped at 800 and written first",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 1, 5, 63, 780); },
         [](EditorWindow& w) {
             // Channels 0 and 1 are linked. Band 5 on channel 0 goes from level 600 to 650. The
             // partner's 780 moved by the same 50 would be 830, so the partner is written at 800,
             // and before the channel itself.
             w->m_linkedPairs = {{0, 1}};
             EditorWindow::type(w->m_gainSpinBoxes.at(5), "5");
         },
         {band(1, 5, 63, 800), band(0, 5, 63, 650)}},
        {"linked frequency: a partner at 80 Hz lowered by 100 goes to 20 Hz",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 1, 10, 80, 600); },
         [](EditorWindow& w) {
             // The pair is listed as {1, 0}, yet typing on channel 0 still moves channel 1, so a
             // link works from either side. Band 10 goes down by 100 Hz; the partner's 80 minus
             // 100 lies below 20 Hz, so the partner is written at 20.
             w->m_linkedPairs = {{1, 0}};
             EditorWindow::type(w->m_freqSpinBoxes.at(10), "100");
         },
         {band(1, 10, 20, 600), band(0, 10, 100, 600)}},
        {"linked equal value leaves the partner alone",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 1, 5, 63, 780); },
         [](EditorWindow& w) {
             // Typing 0 leaves band 5 at its current level of 600, so neither the channel nor its
             // partner at 780 is written.
             w->m_linkedPairs = {{0, 1}};
             EditorWindow::type(w->m_gainSpinBoxes.at(5), "0");
         },
         {}},
        {"graphic mode cancelled",
         {},
         [](EditorWindow& w) { clickWithAnswer(w->ui->IllustrationButton, "取消"); },
         {}},
        {"graphic mode confirmed resets the channel",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 0, 12, 330, 700); },
         [](EditorWindow& w) { clickWithAnswer(w->ui->IllustrationButton, "确认"); },
         flatChannel(0)},
        {"bypass all",
         [](emu::EmulatedProcessor& d) {
             // Two bands sit away from level 600 on channel 0. Bypassing writes only these two,
             // back to 600.
             setDeviceBand(d, 0, 2, 32, 650);
             setDeviceBand(d, 0, 7, 100, 500);
         },
         [](EditorWindow& w) { clickWithAnswer(w->ui->Restore_Eq_Button, "Yes"); },
         {band(0, 2, 32, 600), band(0, 7, 100, 600)}},
        {"bypass all, then restore",
         [](emu::EmulatedProcessor& d) {
             setDeviceBand(d, 0, 2, 32, 650);
             setDeviceBand(d, 0, 7, 100, 500);
         },
         [](EditorWindow& w) {
             clickWithAnswer(w->ui->Restore_Eq_Button, "Yes");
             // settle lets the bypass writes go out before the log is cleared. The expected list
             // therefore holds only what the second press writes: the two remembered levels, 650
             // and 500.
             w.settle();
             emu::EmulatedProcessor::instance().clearLog();
             clickWithAnswer(w->ui->Restore_Eq_Button, "Yes");
         },
         {band(0, 2, 32, 650), band(0, 7, 100, 500)}},
        {"restore on a channel never bypassed",
         {},
         [](EditorWindow& w) { clickWithAnswer(w->ui->Restore_Eq_Button, "Yes"); },
         {}},
        {"reset declined",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 0, 12, 330, 700); },
         [](EditorWindow& w) { clickWithAnswer(w->ui->Reset_Eq_Button, "否"); },
         {}},
        {"reset with a partner: the partner's 31 pieces, then the channel's",
         [](emu::EmulatedProcessor& d) {
             // Only channel 1 band 4 and channel 0 band 12 are off flat, yet all bands of both
             // channels are expected, the partner first. Reset thus writes every band whether or
             // not it changed.
             setDeviceBand(d, 1, 4, 50, 450);
             setDeviceBand(d, 0, 12, 330, 700);
         },
         [](EditorWindow& w) {
             w->m_linkedPairs = {{0, 1}};
             clickWithAnswer(w->ui->Reset_Eq_Button, "是");
         },
         flatChannel(1) + flatChannel(0)},
        {"band off",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 0, 4, 50, 650); },
         [](EditorWindow& w) { w->m_bandButtons.at(4)->click(); },
         {band(0, 4, 50, 600)}},
        {"band off and on again",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 0, 4, 50, 650); },
         [](EditorWindow& w) {
             // The first click turns band 4 off and writes 600. The second turns it on and writes
             // the 650 remembered from the first.
             w->m_bandButtons.at(4)->click();
             w->m_bandButtons.at(4)->click();
         },
         {band(0, 4, 50, 600), band(0, 4, 50, 650)}},
        {"band off by keys",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 0, 4, 50, 650); },
         [](EditorWindow& w) {
             // Tab leads from the sliders to the band buttons, four Right presses step from band 0
             // to band 4, and Space clicks it, as the single write for band 4 shows.
             pressFromSliders(w, {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                                  Qt::Key_Right, Qt::Key_Space});
         },
         {band(0, 4, 50, 600)}},
        {"band off and on again by keys, from the end round to the start",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 0, 0, 20, 650); },
         [](EditorWindow& w) {
             // End goes to the last band button, and Right from there wraps round to band 0. The
             // two Spaces then turn band 0 off and on again.
             pressFromSliders(
                 w, {Qt::Key_Tab, Qt::Key_End, Qt::Key_Right, Qt::Key_Space, Qt::Key_Space});
         },
         {band(0, 0, 20, 600), band(0, 0, 20, 650)}},
        {"band on with no remembered level",
         {},
         [](EditorWindow& w) { w->m_bandButtons.at(8)->click(); },
         {}},
        {"slider moved to 620",
         {},
         [](EditorWindow& w) { w->m_bandSliders.at(9)->setValue(620); },
         {band(0, 9, 160, 620)}},
        {"a record with type true",
         {},
         [](EditorWindow& w) {
             // A copy of channel 0's record with one level changed is handed in with the flag
             // true. The expected list is empty, so that path writes nothing back.
             output changed = *w.record(0);
             changed.EQ[3].level = 700;
             w->slot_OutputData1SetValue(0, &changed, true);
         },
         {}},
        {"channel selection",
         [](emu::EmulatedProcessor& d) { setDeviceBand(d, 1, 4, 50, 450); },
         [](EditorWindow& w) { w.select(1); },
         {}},
    };
    return cases;
}
} // namespace

class tst_eqgrid : public QObject
{
    Q_OBJECT

private slots:
    void gridFrames_data();
    void gridFrames();
    void gridAfterModeSwitch();
    void bypassButtonFollowsGains();
    void bandButtonMeansNotFlat();
    void typedEqualValueStillPicksTheBand();
    void badBandsFromDevice();
    void sliderClickMarksTheGainBox();
};

// Adds one row per entry of the static table. gridFrames reads the row index back with QFETCH and
// runs that entry.
void tst_eqgrid::gridFrames_data()
{
    editors::addFrameRows(gridCases());
}

void tst_eqgrid::gridFrames()
{
    QFETCH(int, row);
    editors::checkFrameRow(gridCases().at(row));
}

void tst_eqgrid::gridAfterModeSwitch()
{
    EditorWindow w;
    // What writesOf returns is ignored here. Cancelling must leave parameter mode selected, with
    // m_eqModeButton still ParameterButton and the frequency boxes editable.
    w.writesOf([&] { clickWithAnswer(w->ui->IllustrationButton, "取消"); });
    QVERIFY(w->ui->ParameterButton->isChecked());
    QCOMPARE(w->m_eqModeButton, w->ui->ParameterButton);
    QVERIFY(w->m_freqSpinBoxes.at(0)->isEnabled());

    // Confirming graphic mode disables every band's frequency and q boxes and leaves only the gain
    // boxes editable.
    w.writesOf([&] { clickWithAnswer(w->ui->IllustrationButton, "确认"); });
    QVERIFY(w->ui->IllustrationButton->isChecked());
    QCOMPARE(w->m_eqModeButton, w->ui->IllustrationButton);
    for (int b = 0; b < CurveEq::kBandCount; ++b) {
        QVERIFY(!w->m_freqSpinBoxes.at(b)->isEnabled());
        QVERIFY(!w->m_qSpinBoxes.at(b)->isEnabled());
        QVERIFY(w->m_gainSpinBoxes.at(b)->isEnabled());
    }
    // Going back to parameter mode with a confirm writes channel 0 flat again, band by band.
    const QStringList back = w.writesOf([&] { clickWithAnswer(w->ui->ParameterButton, "确认"); });
    QCOMPARE(back, flatChannel(0));
    QVERIFY(w->m_freqSpinBoxes.at(0)->isEnabled());
    QVERIFY(w->m_qSpinBoxes.at(0)->isEnabled());
}

void tst_eqgrid::bypassButtonFollowsGains()
{
    EditorWindow w([](emu::EmulatedProcessor& d) { setDeviceBand(d, 0, 2, 32, 650); });
    QAbstractButton* restore = w->ui->Restore_Eq_Button;
    // With one band off flat, the bypass button starts checked and shows the first of its two
    // texts.
    QVERIFY(restore->isChecked());
    QCOMPARE(restore->text(), QStringLiteral("直通均衡"));
    // After the click, settle waits for the writes. The button then turns unchecked with the
    // second text, and band 2's gain box shows the flat 600.
    clickWithAnswer(restore, "Yes");
    w.settle();
    QVERIFY(!restore->isChecked());
    QCOMPARE(restore->text(), QStringLiteral("恢复均衡"));
    QCOMPARE(w->m_gainSpinBoxes.at(2)->value(), 600.0);
    // A second press brings back 650 in both the gain box and the slider, and the button is
    // checked again.
    clickWithAnswer(restore, "Yes");
    w.settle();
    QVERIFY(restore->isChecked());
    QCOMPARE(restore->text(), QStringLiteral("直通均衡"));
    QCOMPARE(w->m_gainSpinBoxes.at(2)->value(), 650.0);
    QCOMPARE(w->m_bandSliders.at(2)->value(), 650);
}

void tst_eqgrid::bandButtonMeansNotFlat()
{
    // Band 4 at 650 starts with its button checked, while band 8 at the flat 600 starts unchecked.
    EditorWindow w([](emu::EmulatedProcessor& d) { setDeviceBand(d, 0, 4, 50, 650); });
    QVERIFY(w->m_bandButtons.at(4)->isChecked());
    QVERIFY(!w->m_bandButtons.at(8)->isChecked());
    // Clicking the button of a flat band does not check it, because that band has no level to
    // return to.
    w->m_bandButtons.at(8)->click();
    QVERIFY(!w->m_bandButtons.at(8)->isChecked());
    // Turning band 4 off leaves 650 remembered for band 4.
    w->m_bandButtons.at(4)->click();
    QVERIFY(!w->m_bandButtons.at(4)->isChecked());
    // The remembered level belongs to the band number, on any channel.
    w.select(1);
    // Channel 1's band 4 is flat, so the click there writes the 650 remembered from channel 0 and
    // checks the button.
    const QStringList writes = w.writesOf([&] { w->m_bandButtons.at(4)->click(); });
    QCOMPARE(writes, QStringList{band(1, 4, 50, 650)});
    QVERIFY(w->m_bandButtons.at(4)->isChecked());
}

void tst_eqgrid::typedEqualValueStillPicksTheBand()
{
    EditorWindow w;
    // Band 7 already holds 100 Hz, so this writes nothing, yet band 7 still becomes the selected
    // band. Its point turns red, its neighbour stays white, the left q handle shows and the label
    // shows its values.
    EditorWindow::type(w->m_freqSpinBoxes.at(7), "100");
    QCOMPARE(w->m_controlPoints.at(7)->color(), QColor(Qt::red));
    QCOMPARE(w->m_controlPoints.at(6)->color(), QColor(Qt::white));
    QVERIFY(w->m_leftQHandle->visible());
    QCOMPARE(w->m_bandLabel->text(), QStringLiteral("F:100Hz Q:7.613 G:0.0dB"));
}

// Out-of-range fields are shown bounded and written back for no channel.
void tst_eqgrid::badBandsFromDevice()
{
    // Channel 1's first six bands get zero and maximal frequencies, bandwidth fields of 0, 3 and
    // 296, and levels of 0 and 65535. The EqBand aggregate is filled in the order frequency,
    // level, bandwidth, then two zero fields.
    EditorWindow w([](emu::EmulatedProcessor& d) {
        QByteArray bytes = d.outputRecord(1);
        auto* record = reinterpret_cast<output*>(bytes.data());
        const uint16_t freqs[] = {0, 65535, 20, 20, 20, 20};
        const uint16_t bws[] = {14, 14, 0, 3, 296, 14};
        const uint16_t levels[] = {600, 600, 600, 600, 0, 65535};
        for (int b = 0; b < 6; ++b)
            record->EQ[b] = EqBand{freqs[b], levels[b], bws[b], 0, 0};
        record->hLevel = 9;
        record->hFilter = 3;
        d.setOutputRecord(1, bytes);
    });
    // With channels 0 and 1 linked, a write caused by bounding channel 1 would also reach channel
    // 0, so the partner's bytes are captured for comparison.
    w->m_linkedPairs = {{0, 1}};
    const QByteArray partnerBefore = w.recordBytes(0);
    const QStringList writes = w.writesOf([&] { w.select(1); });
    // Any write is reported here by its own text before the emptiness check further down.
    for (const QString& line : writes)
        QVERIFY2(line.startsWith(QLatin1String("c1/")), qPrintable(line));
    QCOMPARE(w.recordBytes(0), partnerBefore);
    // The processor's channel 1 record must still equal the window's copy byte for byte, so
    // nothing was written back.
    QCOMPARE(emu::EmulatedProcessor::instance().outputRecord(1), w.recordBytes(1));
    // Every plotted point must be finite, despite the zero frequencies and bandwidths.
    for (int g = 0; g < w.plot()->graphCount(); ++g) {
        for (auto it = w.plot()->graph(g)->data()->begin(); it != w.plot()->graph(g)->data()->end();
             ++it)
            QVERIFY(std::isfinite(it->value));
    }
    QVERIFY(writes.isEmpty());
    QCOMPARE(w->ui->HPF_Oct_comboBox->currentIndex(), 8);
    QCOMPARE(w->ui->HPF_Type_comboBox->currentIndex(), 2);
    for (int b = 0; b < 6; ++b) {
        // RefreshCurve is run for each bad band in turn, so the label is checked for all six and
        // not only for the selected one.
        w->RefreshCurve(b);
        QVERIFY(!w->m_bandLabel->text().contains(QLatin1String("nan")));
    }
}

void tst_eqgrid::sliderClickMarksTheGainBox()
{
    EditorWindow w;
    QSlider* slider = w->m_bandSliders.at(12);
    const QStringList writes = w.writesOf([&] {
        // The first click hits the centre of slider 3 and the second lands two pixels below the
        // top of slider 12. Only the band of the last click ends up selected and marked, and band
        // 3's gain box loses its mark.
        QTest::mouseClick(w->m_bandSliders.at(3), Qt::LeftButton, {},
                          w->m_bandSliders.at(3)->rect().center());
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 2));
    });
    QCOMPARE(w->m_selectedRow, 2);
    QCOMPARE(w->m_selectedBand, 12);
    QCOMPARE(w->m_markedBand, 12);
    QCOMPARE(w->m_gainSpinBoxes.at(12)->property("bgColor").toString(), QStringLiteral("selected"));
    QCOMPARE(w->m_gainSpinBoxes.at(3)->property("bgColor").toString(), QString());
    QCOMPARE(w->m_controlPoints.at(12)->color(), QColor(Qt::red));
    // Where a click moves a slider, the band's level follows and is written.
    QVERIFY(!writes.isEmpty());
    // The last write is band 12 at its default 315 Hz and at whatever level the click left on the
    // slider.
    QCOMPARE(writes.last(), band(0, 12, 315, slider->value()));
    // Band 3's stored level follows its slider too, so the first click's level also reached the
    // record.
    QCOMPARE(int(w.record(0)->EQ[3].level), w->m_bandSliders.at(3)->value());
    QCOMPARE(w->m_gainSpinBoxes.at(12)->value(), double(slider->value()));
}

QTEST_MAIN(tst_eqgrid)
#include "tst_eqgrid.moc"
