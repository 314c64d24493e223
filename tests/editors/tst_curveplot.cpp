/*
 * Exercises mouse work on the editor window's curve plot: dragging band points and the high-pass
 * and low-pass corner points, dragging the Q handles beside a picked band, and hovering. It also
 * covers the band label's place and text, the per-channel line buttons and how often the plot
 * repaints. Mouse events are built by hand and sent straight to the plot widget, so the window's
 * own picking and dragging code decides what moves. Most slots record the frames written during an
 * action and check which band they address. They then read the stored records back and check that
 * the emulated processor holds the same bytes for all twelve channels.
 */
#include "EditorWindow.h"

#include "CurveEq.h"
#include "CurvePlotItems.h"
#include "InputSpinBox.h"
#include "MousePath.h"
#include "gain_doubleSpinBox_control.h"

#include <QMouseEvent>

using editors::EditorWindow;

namespace {
void mouse(QCustomPlot* plot, QEvent::Type type, const QPointF& pos, bool held)
{
    // Move events name no button of their own, while presses and releases name the left button.
    // held only sets whether the left button is down during the event.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, button, held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &event);
}

void hover(EditorWindow& w, const QPointF& pos)
{
    mouse(w.plot(), QEvent::MouseMove, pos, false);
}

void drag(EditorWindow& w, const QPointF& from, const QList<QPointF>& path)
{
    // A press, then each path point as a move with the button held, then a release at the last
    // point, or at the press point when the path is empty.
    mouse(w.plot(), QEvent::MouseButtonPress, from, true);
    for (const QPointF& pos : path)
        mouse(w.plot(), QEvent::MouseMove, pos, true);
    mouse(w.plot(), QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), false);
}

QPointF pixelOf(const QCPItemText* item)
{
    return item->position->pixelPosition();
}

QPointF pointPixel(EditorWindow& w, int point)
{
    return pixelOf(w->m_controlPoints.at(point));
}

// The pixel of a frequency and a gain on the plot's axes (outside the plot as well).
QPointF at(EditorWindow& w, double hz, double db)
{
    return {w.plot()->xAxis->coordToPixel(hz), w.plot()->yAxis->coordToPixel(db)};
}

// A pixel near the Q handle (1 left, 2 right) where the handle and the given point both lie;
// (-1, -1) if there is none.
QPoint sharedPixel(EditorWindow& w, int handle, int point)
{
    const QPointF centre = pixelOf(handle == 1 ? w->m_leftQHandle : w->m_rightQHandle);
    // Scans a 21 by 13 pixel area around the handle's centre, one column at a time from the left.
    // It returns the first pixel where the handle hit test reports this handle and the point
    // search reports this point.
    for (int dx = -10; dx <= 10; ++dx) {
        for (int dy = -6; dy <= 6; ++dy) {
            const QPoint p = centre.toPoint() + QPoint(dx, dy);
            if (w->IsClickControlPoint(nullptr, p.x(), p.y()) == handle &&
                w->FindControlPoint(p.x(), p.y()) == point)
                return p;
        }
    }
    return {-1, -1};
}

void setDeviceCorners(emu::EmulatedProcessor& device, int high, int low)
{
    // Sets channel 0's high-pass and low-pass corners in the device's stored record and leaves its
    // other bytes as they are.
    QByteArray bytes = device.outputRecord(0);
    auto* record = reinterpret_cast<output*>(bytes.data());
    record->hFreq = uint16_t(high);
    record->lFreq = uint16_t(low);
    device.setOutputRecord(0, bytes);
}

// The emulated processor holds what the window shows once the queue is empty.
void compareWithDevice(EditorWindow& w)
{
    // Draining the write queue first keeps pending frames from showing up as a difference. All
    // twelve channels are compared, so a stray write to any other channel fails too.
    w.settle();
    for (int channel = 0; channel < 12; ++channel)
        QCOMPARE(emu::EmulatedProcessor::instance().outputRecord(channel), w.recordBytes(channel));
}
} // namespace

class tst_curveplot : public QObject
{
    Q_OBJECT

private slots:
    void bandDragStops_data();
    void bandDragStops();
    void graphicModeKeepsTheFrequency();
    void highPassStopsAtLowPass();
    void lowPassStopsAtHighPass();
    void qHandleLimits();
    void qHandleEditsTheBandItIsDrawnAround();
    void qHandleOverTheNextNumberTakesThePress();
    void qHandleOverANeighbourTakesHoverAndPress_data();
    void qHandleOverANeighbourTakesHoverAndPress();
    void dragToMinus345WritesLevel565();
    void hoverWithUnchangedValuesWritesNothing();
    void labelPlaces_data();
    void labelPlaces();
    void lineButtons();
    void pointBoxesFollowTheFont();
    void oneRepaintPerStepAndSelection();
};

void tst_curveplot::bandDragStops_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("db");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("level");
    // -1 leaves that field unchecked. Levels are 600 plus tenths of a dB, so the -20 and +20 dB
    // edges are 400 and 800, and frequency stops at 20 Hz and 20 kHz.
    QTest::newRow("below -20 dB") << 200.0 << -30.0 << -1 << 400;
    QTest::newRow("above +20 dB") << 200.0 << 30.0 << -1 << 800;
    QTest::newRow("left of 20 Hz") << 5.0 << 6.0 << 20 << -1;
    QTest::newRow("right of 20 kHz") << 60000.0 << -6.0 << 20000 << -1;
}

void tst_curveplot::bandDragStops()
{
    QFETCH(double, hz);
    QFETCH(double, db);
    QFETCH(int, freq);
    QFETCH(int, level);
    EditorWindow w;
    const QStringList writes = w.writesOf([&] {
        // The drag first moves inside the plot to 500 Hz and +3 dB, then past the edge.
        drag(w, pointPixel(w, 10), {at(w, 500, 3), at(w, hz, db)});
    });
    QVERIFY(!writes.isEmpty());
    for (const QString& line : writes)
        QVERIFY2(line.startsWith(QLatin1String("c0/10 ")), qPrintable(line));
    const EqBand& band = w.record(0)->EQ[10];
    if (freq != -1)
        QCOMPARE(int(band.freq), freq);
    if (level != -1)
        QCOMPARE(int(band.level), level);
    // The Q code stays 14, so a point drag changes only frequency and level.
    QCOMPARE(int(band.bw), 14);
    compareWithDevice(w);
}

void tst_curveplot::graphicModeKeepsTheFrequency()
{
    EditorWindow w;
    // The mode switch raises a confirmation box, which is answered ahead of the click so the test
    // does not block.
    editors::answerNextBox(QStringLiteral("确认"));
    w->ui->IllustrationButton->click();
    w.settle();
    const QStringList writes = w.writesOf([&] {
        drag(w, pointPixel(w, 10), {at(w, 1000, 5), at(w, 3000, 8)});
    });
    QVERIFY(!writes.isEmpty());
    // In this mode band 10 keeps 200 Hz although the drag went to 3000 Hz. Its level rises above
    // 670, that is above +7 dB.
    QCOMPARE(int(w.record(0)->EQ[10].freq), 200);
    QVERIFY(w.record(0)->EQ[10].level > 670);
    compareWithDevice(w);
}

void tst_curveplot::highPassStopsAtLowPass()
{
    EditorWindow w([](emu::EmulatedProcessor& d) { setDeviceCorners(d, 100, 1000); });
    const QStringList writes = w.writesOf([&] {
        // Point 31 is the high-pass corner. Dragged to 8000 Hz, it stops at the 1000 Hz low-pass.
        drag(w, pointPixel(w, 31), {at(w, 500, -8), at(w, 8000, -8)});
    });
    QVERIFY(!writes.isEmpty());
    QCOMPARE(int(w.record(0)->hFreq), 1000);
    QCOMPARE(int(w.record(0)->lFreq), 1000);
    compareWithDevice(w);
}

void tst_curveplot::lowPassStopsAtHighPass()
{
    EditorWindow w([](emu::EmulatedProcessor& d) { setDeviceCorners(d, 100, 1000); });
    // Point 32 is the low-pass corner. Dragged down to 30 Hz, it stops at the 100 Hz high-pass,
    // which does not move.
    w.writesOf([&] { drag(w, pointPixel(w, 32), {at(w, 300, -12), at(w, 30, -12)}); });
    QCOMPARE(int(w.record(0)->lFreq), 100);
    QCOMPARE(int(w.record(0)->hFreq), 100);
    // And back up again.
    w.writesOf([&] { drag(w, pointPixel(w, 32), {at(w, 300, -12), at(w, 50000, -12)}); });
    // Dragged past the right edge, the low-pass ends at 20000 Hz.
    QCOMPARE(int(w.record(0)->lFreq), 20000);
    compareWithDevice(w);
}

void tst_curveplot::qHandleLimits()
{
    EditorWindow w;
    // Raised clear of its neighbours, so that the handles cover no other point.
    EditorWindow::type(w->m_gainSpinBoxes.at(15), "10");
    w.settle();
    hover(w, pointPixel(w, 15));
    // Hovering the band's number picks it and shows its Q handles.
    QCOMPARE(w->m_pickedPoint, 15);
    QVERIFY(w->m_rightQHandle->visible());
    const QPointF point = pointPixel(w, 15);
    w.writesOf([&] { drag(w, pixelOf(w->m_rightQHandle), {QPointF(point.x() + 400, point.y())}); });
    // Dragging 400 pixels outwards reaches the largest Q code, 295. Dragging back onto the point
    // gives the smallest, 4.
    QCOMPARE(int(w.record(0)->EQ[15].bw), 295);
    w.writesOf([&] { drag(w, pixelOf(w->m_rightQHandle), {point}); });
    QCOMPARE(int(w.record(0)->EQ[15].bw), 4);
    // The band itself stays at 630 Hz and at the 10 dB typed above.
    QCOMPARE(w->m_controlPoints.at(15)->position->coords(), QPointF(630, 10));
    compareWithDevice(w);
}

// Hovering picks band 5, typing into band 20 draws the handles around band 20.
void tst_curveplot::qHandleEditsTheBandItIsDrawnAround()
{
    EditorWindow w;
    hover(w, pointPixel(w, 5));
    QCOMPARE(w->m_pickedPoint, 5);
    EditorWindow::type(w->m_gainSpinBoxes.at(20), "10");
    w.settle();
    const QPointF point = pointPixel(w, 20);
    QCOMPARE(pixelOf(w->m_rightQHandle).y(), point.y());
    const QStringList writes = w.writesOf(
        [&] { drag(w, pixelOf(w->m_rightQHandle), {QPointF(point.x() + 400, point.y())}); });
    QVERIFY(!writes.isEmpty());
    for (const QString& line : writes)
        QVERIFY2(line.startsWith(QLatin1String("c0/20 ")), qPrintable(line));
    // Only band 20's Q changes; band 5, the hovered one, keeps 14.
    QCOMPARE(int(w.record(0)->EQ[20].bw), 295);
    QCOMPARE(int(w.record(0)->EQ[5].bw), 14);
}

// At 1200 x 740 the right handle of a flat band with a two-digit number lies on the next
// band's number: a press there drags the handle, and the neighbour keeps its place.
void tst_curveplot::qHandleOverTheNextNumberTakesThePress()
{
    EditorWindow w;
    hover(w, pointPixel(w, 12));
    QCOMPARE(w->m_pickedPoint, 12);
    // Looks for a pixel covered by both the right handle and band 13's number. If there is none,
    // the check below fails with a message.
    const QPoint shared = sharedPixel(w, 2, 13);
    QVERIFY2(shared.x() >= 0, "the handle no longer touches the next number");
    const QPointF point = pointPixel(w, 12);
    const EqBand next = w.record(0)->EQ[13];
    const QStringList writes =
        w.writesOf([&] { drag(w, shared, {QPointF(point.x() + 60, shared.y())}); });
    QVERIFY(!writes.isEmpty());
    for (const QString& line : writes)
        QVERIFY2(line.startsWith(QLatin1String("c0/12 ")), qPrintable(line));
    QVERIFY(w.record(0)->EQ[12].bw > 14);
    QCOMPARE(w.record(0)->EQ[13].freq, next.freq);
    QCOMPARE(w.record(0)->EQ[13].level, next.level);
    // Band 13's point still sits at its stored frequency and at (level - 600) / 10 dB.
    QCOMPARE(pointPixel(w, 13), QPointF(w.plot()->xAxis->coordToPixel(next.freq),
                                        w.plot()->yAxis->coordToPixel((next.level - 600) / 10.0)));
    compareWithDevice(w);
}

void tst_curveplot::qHandleOverANeighbourTakesHoverAndPress_data()
{
    QTest::addColumn<int>("handle");
    QTest::addColumn<int>("neighbour");
    QTest::addColumn<int>("outwards");
    QTest::addColumn<bool>("wide");
    for (const bool wide : {false, true}) {
        const char* font = wide ? "wide font" : "11 pt";
        // Plot numbers count from 1, so band index 19 is "20" and its neighbours 18 and 20 are
        // "19" and "21". outwards is the drag offset away from band 19 for each handle.
        QTest::addRow("left handle over \"19\", %s", font) << 1 << 18 << -60 << wide;
        QTest::addRow("right handle over \"21\", %s", font) << 2 << 20 << 60 << wide;
    }
}

// Band 20 at 0 dB: each of its handles lies on a neighbour's number. The mouse goes from the
// band's number to the handle pixel by pixel, as a mouse does: band 20 stays picked, the press
// over the neighbour's number takes the handle and the drag sets band 20's Q only. Away from
// the handle, the neighbour's number still picks it. In a wide font (as a desktop's fonts may
// be) the neighbour's number reaches past the handle towards band 20.
void tst_curveplot::qHandleOverANeighbourTakesHoverAndPress()
{
    QFETCH(int, handle);
    QFETCH(int, neighbour);
    QFETCH(int, outwards);
    QFETCH(bool, wide);
    EditorWindow w;
    // Band 19 starts flat: level 600 is 0 dB.
    QCOMPARE(int(w.record(0)->EQ[19].level), 600);
    const QPoint start = pointPixel(w, 19).toPoint();
    QPoint shared;
    // Whether the neighbour's number reaches past the handle towards band 20.
    const auto reachesPast = [&] {
        // step is +1 when the shared pixel lies right of the band. nearEdge then gives each box's
        // edge that faces band 19, and the check holds when the neighbour's number starts nearer
        // band 19 than the handle does.
        const int step = shared.x() > start.x() ? 1 : -1;
        const auto nearEdge = [step](const CurveDrag::TextBox& box) {
            return box.x - step * (box.width / 2);
        };
        const CurveDrag::TextBox number = CurvePlotItems::BoxOf(w->m_controlPoints.at(neighbour));
        const CurveDrag::TextBox handleBox =
            CurvePlotItems::BoxOf(handle == 1 ? w->m_leftQHandle : w->m_rightQHandle);
        return step * (nearEdge(handleBox) - nearEdge(number)) > 0;
    };
    // The wide font is the smallest size from 12 pt up at which it does, whatever the
    // machine's fonts.
    for (int size = wide ? 12 : 11; size <= 40; ++size) {
        for (QCPItemText* point : qAsConst(w->m_controlPoints))
            point->setFont(QFont(QStringLiteral("Arial"), size));
        w.settle();
        hover(w, start);
        QCOMPARE(w->m_pickedPoint, 19);
        shared = sharedPixel(w, handle, neighbour);
        // The normal font tries only size 11. The wide font stops at the first size where a shared
        // pixel exists and the number reaches past the handle. At each size, hovering the band's
        // own number must still pick band 19.
        if (!wide || (shared.x() >= 0 && reachesPast()))
            break;
    }
    QVERIFY2(shared.x() >= 0, "the handle no longer lies on the neighbour's number");
    if (wide)
        QVERIFY2(reachesPast(), "no font size puts the neighbour's number past the handle");
    // The neighbour's box is taken before the drag, for the hover check at the end.
    const CurveDrag::TextBox number = CurvePlotItems::BoxOf(w->m_controlPoints.at(neighbour));
    const EqBand before = w.record(0)->EQ[neighbour];
    const int q = w.record(0)->EQ[19].bw;
    const QStringList writes = w.writesOf([&] {
        // Every hover on the way from the band's number to the shared pixel must keep band 19
        // picked, including the hovers over the neighbour's number.
        for (const QPoint& p : mousePath(start, shared)) {
            hover(w, p);
            QCOMPARE(w->m_pickedPoint, 19);
        }
        drag(w, shared, {QPointF(shared.x() + outwards, shared.y())});
    });
    QVERIFY(!writes.isEmpty());
    for (const QString& line : writes)
        QVERIFY2(line.startsWith(QLatin1String("c0/19 ")), qPrintable(line));
    // Band 19's Q rises, and none of the neighbour's three fields change.
    QVERIFY(w.record(0)->EQ[19].bw > q);
    QCOMPARE(w.record(0)->EQ[neighbour].freq, before.freq);
    QCOMPARE(w.record(0)->EQ[neighbour].level, before.level);
    QCOMPARE(w.record(0)->EQ[neighbour].bw, before.bw);
    compareWithDevice(w);

    // Hovering the neighbour's number half its height from the box's y, away from the handle,
    // picks the neighbour again.
    hover(w, QPointF(number.x, number.y - number.height / 2));
    QCOMPARE(w->m_pickedPoint, neighbour);
}

void tst_curveplot::dragToMinus345WritesLevel565()
{
    EditorWindow w;
    // A window height that puts a pixel row between -3.5 and -3.4 dB: the level is truncated,
    // not rounded.
    int row = -1;
    // Resizing changes the dB per pixel row. Heights from 740 up are tried until some row lands
    // strictly between -3.5 and -3.4 dB.
    for (int height = 740; height < 900 && row == -1; ++height) {
        w->resize(1200, height);
        w.settle();
        for (int y = 0; y < w.plot()->height() && row == -1; ++y) {
            const double db = w.plot()->yAxis->pixelToCoord(y);
            if (db > -3.5 && db < -3.4)
                row = y;
        }
    }
    QVERIFY(row != -1);
    const QPointF start = pointPixel(w, 18);
    w.writesOf([&] { drag(w, start, {QPointF(start.x(), row)}); });
    // A row at, say, -3.42 dB is 600 - 34.2 = 565.8 level units. Truncation gives 565 where
    // rounding would give 566, and the gain box shows the same 565.
    QCOMPARE(int(w.record(0)->EQ[18].level), 565);
    QCOMPARE(w->m_gainSpinBoxes.at(18)->value(), 565.0);
    compareWithDevice(w);
}

void tst_curveplot::hoverWithUnchangedValuesWritesNothing()
{
    EditorWindow w;
    const QStringList writes = w.writesOf([&] {
        // Points 0 to 32 are hovered in turn, the last two being the corners. Each is picked and
        // labelled, but none is written.
        for (int point = 0; point < 33; ++point) {
            hover(w, pointPixel(w, point));
            QCOMPARE(w->m_pickedPoint, point);
            QVERIFY(w->m_bandLabel->visible());
        }
        // A pixel near the plot's corner, away from every point, leaves the last pick of 32 in
        // place.
        hover(w, QPointF(2, 2));
    });
    QCOMPARE(writes, QStringList());
    QCOMPARE(w->m_pickedPoint, 32);
}

void tst_curveplot::labelPlaces_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<QString>("text");
    // place is in axis coordinates, Hz and dB. Band 12 sits at 315 Hz: at -18 and -15 dB the label
    // goes 3 dB above the point, and at -14 dB 3 dB below it. Corner labels are moved in from the
    // ends, 20 Hz to 23 and 20000 Hz to 16400.
    QTest::newRow("band at -18 dB") << "gain"
                                    << "-18" << QPointF(315, -15) << "F:315Hz Q:7.613 G:-18.0dB";
    QTest::newRow("band at -15 dB") << "gain"
                                    << "-15" << QPointF(315, -12) << "F:315Hz Q:7.613 G:-15.0dB";
    QTest::newRow("band at -14 dB") << "gain"
                                    << "-14" << QPointF(315, -17) << "F:315Hz Q:7.613 G:-14.0dB";
    QTest::newRow("H at 20 Hz") << "high"
                                << "20" << QPointF(23, -5) << "F:20Hz";
    QTest::newRow("L at 20000 Hz") << "low"
                                   << "20000" << QPointF(16400, -15) << "F:20000Hz";
    QTest::newRow("L at 1000 Hz") << "low"
                                  << "1000" << QPointF(1000, -15) << "F:1000Hz";
}

void tst_curveplot::labelPlaces()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QPointF, place);
    QFETCH(QString, text);
    EditorWindow w;
    // gain picks band 12's gain box; the other values pick a corner frequency box.
    QAbstractSpinBox* target = box == QLatin1String("gain")
                                   ? static_cast<QAbstractSpinBox*>(w->m_gainSpinBoxes.at(12))
                               : box == QLatin1String("high") ? w->ui->HPF_Hz_spinBox
                                                              : w->ui->LPF_Hz_spinBox;
    EditorWindow::type(target, typed);
    QCOMPARE(w->m_bandLabel->position->coords(), place);
    QCOMPARE(w->m_bandLabel->text(), text);
    QVERIFY(w->m_bandLabel->visible());
    // Only a band label brings Q handles; corner labels come without them.
    QCOMPARE(w->m_leftQHandle->visible(), box == QLatin1String("gain"));
}

void tst_curveplot::lineButtons()
{
    EditorWindow w;
    QPushButton* current = w->m_lineButtons.at(0);
    // Clicking the current channel's button leaves it checked, and its graph stays shown with a
    // brush alpha of 80.
    QVERIFY(current->isChecked());
    current->click();
    QVERIFY(current->isChecked());
    QVERIFY(w.plot()->graph(0)->visible());
    QCOMPARE(w.plot()->graph(0)->brush().color().alpha(), 80);

    QPushButton* other = w->m_lineButtons.at(3);
    QVERIFY(!w.plot()->graph(3)->visible());
    // Another channel's button toggles that channel's graph. currIndex holds the channel while the
    // graph is shown and -1 while it is hidden, and a shown graph carries all kPointCount points.
    other->click();
    QVERIFY(w.plot()->graph(3)->visible());
    QCOMPARE(other->property("currIndex").toInt(), 3);
    QCOMPARE(w.plot()->graph(3)->data()->size(), CurveEq::kPointCount);
    other->click();
    QVERIFY(!w.plot()->graph(3)->visible());
    QCOMPARE(other->property("currIndex").toInt(), -1);

    // A shown channel stays shown when it is left; a hidden one is hidden again.
    other->click();
    // After channel 3 is shown, selecting it gives it the filled brush and clears channel 0's.
    // Selecting 5 then keeps 3 visible but hides 0, which was shown only as the current channel.
    w.select(3);
    QCOMPARE(w.plot()->graph(3)->brush().color().alpha(), 80);
    QCOMPARE(w.plot()->graph(0)->brush().color().alpha(), 0);
    w.select(5);
    QVERIFY(w.plot()->graph(3)->visible());
    QVERIFY(!w.plot()->graph(0)->visible());
    QVERIFY(w->m_lineButtons.at(5)->isChecked());
}

// The text boxes come from the fonts the system really has.
void tst_curveplot::pointBoxesFollowTheFont()
{
    EditorWindow w;
    const QCPItemText* point = w->m_controlPoints.at(20);
    const QPointF centre = pixelOf(point);
    const QFontMetrics metrics(point->font());
    // Half the text's advance and half the font height give the box edges around the point's
    // centre. floor(centre) + half still hits band 20, while ceil(centre) + half + 1 misses,
    // whatever fraction the centre has.
    const int halfWidth = metrics.horizontalAdvance(point->text()) / 2;
    const int halfHeight = metrics.height() / 2;
    const int x = qRound(centre.x());
    const int y = qRound(centre.y());
    QCOMPARE(w->FindControlPoint(x, y), 20);
    QCOMPARE(w->FindControlPoint(int(std::floor(centre.x())) + halfWidth, y), 20);
    QCOMPARE(w->FindControlPoint(int(std::ceil(centre.x())) + halfWidth + 1, y), -1);
    QCOMPARE(w->FindControlPoint(x, int(std::floor(centre.y())) + halfHeight), 20);
    QCOMPARE(w->FindControlPoint(x, int(std::ceil(centre.y())) + halfHeight + 1), -1);
}

// A drag step runs three band editors and a selection 93, but the plot repaints once.
void tst_curveplot::oneRepaintPerStepAndSelection()
{
    EditorWindow w;
    int replots = 0;
    connect(w.plot(), &QCustomPlot::afterReplot, this, [&replots] { ++replots; });
    mouse(w.plot(), QEvent::MouseButtonPress, pointPixel(w, 10), true);
    mouse(w.plot(), QEvent::MouseMove, at(w, 500, 5), true);
    // The move only schedules a repaint, which runs when events are processed.
    QCOMPARE(replots, 0);
    QCoreApplication::processEvents();
    QCOMPARE(replots, 1);
    mouse(w.plot(), QEvent::MouseMove, at(w, 700, 6), true);
    mouse(w.plot(), QEvent::MouseButtonRelease, at(w, 700, 6), false);
    QCoreApplication::processEvents();
    // A second move and a release before processing add just one repaint, and the channel button
    // click one more.
    QCOMPARE(replots, 2);
    w->m_channelButtons.at(4)->click();
    QCoreApplication::processEvents();
    QCOMPARE(replots, 3);
    // Lets queued writes finish before the window goes away.
    w.settle();
}

QTEST_MAIN(tst_curveplot)
#include "tst_curveplot.moc"
