/*
 * Drives the crossover controls of the editor window against an emulated processor and checks the
 * frames it writes, the spin-box ranges, the curves and the combo boxes. Table cases pair an
 * optional device setup, an action on the window and the expected frames, and the shared frame-row
 * helpers build and run one test row per case. The linking cases make channels 0 and 1 partners
 * first, so an edit on channel 0 carries over to channel 1 within channel 1's own corners. The
 * other slots build their own window and check its widgets, curves and stored records directly.
 */
#include "EditorWindow.h"

#include "CurveEq.h"
#include "CustomComboBox.h"
#include "InputSpinBox.h"

using editors::EditorWindow;

namespace {
// Sets the high-pass and low-pass corner frequencies in the device's stored output record for one
// channel. The record bytes are fetched, overlaid with the output struct, edited and stored back,
// so every other field keeps its device value.
void setDeviceCrossover(emu::EmulatedProcessor& device, int channel, int high, int low)
{
    QByteArray bytes = device.outputRecord(channel);
    auto* record = reinterpret_cast<output*>(bytes.data());
    record->hFreq = uint16_t(high);
    record->lFreq = uint16_t(low);
    device.setOutputRecord(channel, bytes);
}

// Builds the expected crossover frame text: channel, then high-pass frequency, type and slope,
// then low-pass frequency, type and slope. That order differs from the argument order. For example
// crossover(0, 100, 20000) gives "c0/32 h100:2:3 l20000:2:8", and the defaults are what an
// untouched channel writes in these cases.
QString crossover(int channel, int high, int low, int highSlope = 3, int lowSlope = 8,
                  int highType = 2, int lowType = 2)
{
    return QStringLiteral("c%1/32 h%2:%3:%4 l%5:%6:%7")
        .arg(channel)
        .arg(high)
        .arg(highType)
        .arg(highSlope)
        .arg(low)
        .arg(lowType)
        .arg(lowSlope);
}

// Replaces any linked pairs with the single pair 0 and 1, so channel 1 is channel 0's only
// partner.
void link(EditorWindow& w)
{
    w->m_linkedPairs = {{0, 1}};
}

const QList<editors::FrameCase>& crossoverCases()
{
    // Each case holds a name, an optional setup run on the emulated processor, the action on the
    // window and the frames expected in order. An empty list means the action must write nothing.
    // The list is static, so the data and test functions index the same cases.
    static const QList<editors::FrameCase> cases = {
        {"80 typed with 80 stored",
         {},
         [](EditorWindow& w) { EditorWindow::type(w->ui->HPF_Hz_spinBox, "80"); },
         {}},
        {"100 typed",
         {},
         [](EditorWindow& w) { EditorWindow::type(w->ui->HPF_Hz_spinBox, "100"); },
         {crossover(0, 100, 20000)}},
        {"linked high-pass stops at the partner's low-pass",
         [](emu::EmulatedProcessor& d) { setDeviceCrossover(d, 1, 100, 150); },
         [](EditorWindow& w) {
             link(w);
             // Channel 0 goes from 80 to 200, a rise of 120. The partner's high-pass would go from
             // 100 to 220, but it stops at its own low-pass of 150, so channel 1 is written as
             // h150 l150.
             EditorWindow::type(w->ui->HPF_Hz_spinBox, "200");
         },
         {crossover(0, 200, 20000), crossover(1, 150, 150)}},
        {"linked low-pass stops at the partner's high-pass",
         [](emu::EmulatedProcessor& d) {
             setDeviceCrossover(d, 0, 80, 10000);
             setDeviceCrossover(d, 1, 500, 3000);
         },
         [](EditorWindow& w) {
             link(w);
             // Lowering channel 0's low-pass from 10000 to 5000 is a step of -5000. The partner's
             // 3000 would fall to -2000, so it stops at the partner's high-pass of 500.
             EditorWindow::type(w->ui->LPF_Hz_spinBox, "5000");
         },
         {crossover(0, 80, 5000), crossover(1, 500, 500)}},
        {"linked high-pass lowered on a crossed partner keeps its low-pass as shown",
         [](emu::EmulatedProcessor& d) {
             // Channel 1 is stored crossed, with its high-pass of 10000 above its low-pass of
             // 5000.
             setDeviceCrossover(d, 0, 200, 20000);
             setDeviceCrossover(d, 1, 10000, 5000);
         },
         [](EditorWindow& w) {
             link(w);
             // Lowering 200 to 100 moves the partner's high-pass by -100 to 9900. Its low-pass is
             // written as 10000, the value the case name says is shown.
             EditorWindow::type(w->ui->HPF_Hz_spinBox, "100");
         },
         {crossover(0, 100, 20000), crossover(1, 9900, 10000)}},
        {"linked high-pass lowered below 21 Hz goes to 20 Hz",
         [](emu::EmulatedProcessor& d) { setDeviceCrossover(d, 1, 50, 20000); },
         [](EditorWindow& w) {
             link(w);
             // The partner's 50 Hz minus the 60 Hz step would be -10, and it ends at 20 Hz.
             EditorWindow::type(w->ui->HPF_Hz_spinBox, "20");
         },
         {crossover(0, 20, 20000), crossover(1, 20, 20000)}},
        {"slope off on both, partner first",
         {},
         [](EditorWindow& w) {
             link(w);
             // Index 8 is the slope-off item. Both channels take it, and the partner's frame is
             // expected before channel 0's.
             w->ui->HPF_Oct_comboBox->setCurrentIndex(8);
         },
         {crossover(1, 80, 20000, 8), crossover(0, 80, 20000, 8)}},
        {"low-pass type, partner first",
         {},
         [](EditorWindow& w) {
             link(w);
             // Low-pass type item 0 on both channels, again with the partner's frame first.
             w->ui->LPF_Type_comboBox->setCurrentIndex(0);
         },
         {crossover(1, 80, 20000, 3, 8, 2, 0), crossover(0, 80, 20000, 3, 8, 2, 0)}},
        {"the same slope chosen again",
         {},
         [](EditorWindow& w) {
             link(w);
             // Index 3 is the slope already stored (the default of 3 in crossover()), so choosing
             // it again writes nothing, even with a partner linked.
             w->ui->HPF_Oct_comboBox->setCurrentIndex(3);
         },
         {}},
        {"low-pass minimum after a 5000 Hz high-pass",
         {},
         [](EditorWindow& w) {
             EditorWindow::type(w->ui->HPF_Hz_spinBox, "5000");
             EditorWindow::type(w->ui->LPF_Hz_spinBox, "5000");
             // The 5000 Hz high-pass becomes the low-pass minimum. Once the low-pass is typed down
             // to it, the Down key adds no third frame.
             QTest::keyClick(w->ui->LPF_Hz_spinBox, Qt::Key_Down);
         },
         {crossover(0, 5000, 20000), crossover(0, 5000, 5000)}},
        {"stepping the high-pass down at 20 Hz",
         [](emu::EmulatedProcessor& d) { setDeviceCrossover(d, 0, 20, 20000); },
         [](EditorWindow& w) { QTest::keyClick(w->ui->HPF_Hz_spinBox, Qt::Key_Down); },
         {}},
        {"type defaults on the current channel: the model's piece 32 only",
         [](emu::EmulatedProcessor& d) { setDeviceCrossover(d, 0, 60, 500); },
         [](EditorWindow& w) { w->m_model->SetOutputCrossover(0, 3000, 20000, 3, 8, 0); },
         {crossover(0, 3000, 20000)}},
        {"type defaults on the current channel move no partner",
         [](emu::EmulatedProcessor& d) { setDeviceCrossover(d, 0, 60, 500); },
         [](EditorWindow& w) {
             link(w);
             // Setting the current channel through the model writes that channel's frame once and
             // does not carry over to linked channel 1.
             w->m_model->SetOutputCrossover(0, 3000, 20000, 3, 8, 0);
         },
         {crossover(0, 3000, 20000)}},
        {"type defaults on another channel",
         {},
         [](EditorWindow& w) { w->m_model->SetOutputCrossover(3, 1000, 5000, 3, 3, -1); },
         {crossover(3, 1000, 5000, 3, 3)}},
        {"channel selection",
         [](emu::EmulatedProcessor& d) { setDeviceCrossover(d, 1, 500, 800); },
         [](EditorWindow& w) { w.select(1); },
         {}},
        {"a zero high-pass shows bounded and is not written, partner alone",
         [](emu::EmulatedProcessor& d) { setDeviceCrossover(d, 1, 0, 800); },
         [](EditorWindow& w) {
             link(w);
             // Channel 1's stored high-pass of 0 lies outside the box's range. Selecting the
             // channel with a link active still writes nothing for either channel.
             w.select(1);
         },
         {}},
    };
    return cases;
}
} // namespace

// Every slot except crossoverFrames builds its own EditorWindow.
class tst_crossover : public QObject
{
    Q_OBJECT

private slots:
    void crossoverFrames_data();
    void crossoverFrames();
    void rangesFollowTheCorners();
    void slopeOffMakesTheCurveFlat();
    void otherChannelsCurveFollowsDefaults();
    void settingOutsideTheItems();
};

void tst_crossover::crossoverFrames_data()
{
    // One data row per case, carrying the case's index in the "row" column that crossoverFrames
    // fetches.
    editors::addFrameRows(crossoverCases());
}

void tst_crossover::crossoverFrames()
{
    QFETCH(int, row);
    // The case is looked up again by that index in the same static list, then run and compared by
    // the shared helper.
    editors::checkFrameRow(crossoverCases().at(row));
}

void tst_crossover::rangesFollowTheCorners()
{
    EditorWindow w;
    // A 5000 Hz high-pass becomes the low-pass box's minimum, and an 8000 Hz low-pass becomes the
    // high-pass box's maximum, so the two boxes cannot cross.
    EditorWindow::type(w->ui->HPF_Hz_spinBox, "5000");
    QCOMPARE(w->ui->LPF_Hz_spinBox->minimum(), 5000);
    EditorWindow::type(w->ui->LPF_Hz_spinBox, "8000");
    QCOMPARE(w->ui->HPF_Hz_spinBox->maximum(), 8000);
    EditorWindow::type(w->ui->HPF_Hz_spinBox, "8000");
    // Emptying the write queue first means writesOf sees only what the key press causes.
    w.settle();
    const QStringList stepped =
        w.writesOf([&] { QTest::keyClick(w->ui->HPF_Hz_spinBox, Qt::Key_Up); });
    // At its 8000 maximum, the Up key neither writes nor changes the stored high-pass.
    QCOMPARE(stepped, QStringList());
    QCOMPARE(int(w.record(0)->hFreq), 8000);
    // Channel 1 still has default corners. Selecting it resets the bounds to 80 and 20000 and the
    // high-pass box's remembered last value to 80.
    w.select(1);
    QCOMPARE(w->ui->LPF_Hz_spinBox->minimum(), 80);
    QCOMPARE(w->ui->HPF_Hz_spinBox->maximum(), 20000);
    QCOMPARE(w->ui->HPF_Hz_spinBox->m_lastValue, 80);
}

void tst_crossover::slopeOffMakesTheCurveFlat()
{
    EditorWindow w;
    // At the default slope, the first point of channel 0's high-pass curve lies below -10 dB.
    const CurveEq* curve = w->m_curves.at(0);
    QVERIFY(curve->highPassCurve.front() < -10);
    // Slope off (item 8) sets every high-pass point to 0 dB, marks control point 31 red and keeps
    // the label on the 80 Hz corner.
    w->ui->HPF_Oct_comboBox->setCurrentIndex(8);
    for (double db : curve->highPassCurve)
        QCOMPARE(db, 0.0);
    QCOMPARE(w->m_controlPoints.at(31)->color(), QColor(Qt::red));
    QCOMPARE(w->m_bandLabel->text(), QStringLiteral("F:80Hz"));
}

void tst_crossover::otherChannelsCurveFollowsDefaults()
{
    EditorWindow w;
    // Changing channel 3 through the model gives exactly one frame and updates that channel's
    // curve, while the boxes keep showing channel 0's 80 Hz.
    const QStringList writes =
        w.writesOf([&] { w->m_model->SetOutputCrossover(3, 1000, 5000, 3, 3, -1); });
    QCOMPARE(writes.size(), 1);
    const CurveEq* curve = w->m_curves.at(3);
    QCOMPARE(curve->hpfFreq, 1000);
    QCOMPARE(curve->lpfFreq, 5000);
    QVERIFY(curve->totalCurve.back() < -10);
    QCOMPARE(w->ui->HPF_Hz_spinBox->value(), 80);
    // Showing channel 3 through its line button plots that same curve, checked at the graph's last
    // point.
    w->m_lineButtons.at(3)->click();
    const auto data = w.plot()->graph(3)->data();
    QCOMPARE((data->end() - 1)->value, curve->totalCurve.back());
}

// A record byte beyond the items shows the nearest one, in the box and the curve, and
// writes nothing; the record keeps it.
void tst_crossover::settingOutsideTheItems()
{
    EditorWindow w;
    output* record = w.record(0);
    record->hLevel = 9;
    record->lFilter = 3;
    const QStringList writes = w.writesOf([&] { w->ShowCrossover(record); });
    QCOMPARE(writes, QStringList());
    // Slope byte 9 shows as item 8 and filter byte 3 shows as item 2, and the curve takes the same
    // 8 and 2.
    QCOMPARE(w->ui->HPF_Oct_comboBox->currentIndex(), 8);
    QCOMPARE(w->ui->LPF_Type_comboBox->currentIndex(), 2);
    QCOMPARE(w->m_curves.at(0)->hpfSlope, 8);
    QCOMPARE(w->m_curves.at(0)->lpfType, 2);
    QCOMPARE(int(w.record(0)->hLevel), 9);
    QCOMPARE(int(w.record(0)->lFilter), 3);
}

// A full application object, since the window's widgets need one.
QTEST_MAIN(tst_crossover)
#include "tst_crossover.moc"
