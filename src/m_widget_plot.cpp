/*
 * Draws the equaliser curves of the output channels on one QCustomPlot and lets the mouse edit the
 * current channel's curve. InitializeCurvePlot must run first: it makes one graph per channel, the
 * text markers for the band points and the H and L crossover points, two Q handles and a band
 * label. A press records in m_dragPoint or m_dragHandle what is taken, and a release clears both.
 * A move then drags that item, or, with nothing taken, picks the point under the cursor. Edits go
 * into the CurveEq of g_currentChannel or out through the spin boxes' editingFinished signals, and
 * UpdateCurve redraws the markers and graph from the curve.
 */
#include "m_widget.h"

#include "CurveDrag.h"
#include "CurveEq.h"
#include "CurvePlotItems.h"
#include "EqEditRules.h"
#include "LabelTables.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "ui_m_widget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <cmath>
#include <qcustomplot.h>

namespace {
// Indices of the crossover markers in m_controlPoints; the band points come before them, so the
// vector holds bands, then H, then L.
constexpr int kHighPassPoint = 31;
constexpr int kLowPassPoint = 32;
constexpr int kControlPointCount = 33;
// A crossover has no gain of its own, so its marker sits at a fixed height; its label goes at -5
// or -15 in UpdateCurve.
constexpr double kHighPassPointGain = -8;
constexpr double kLowPassPointGain = -12;
const QColor kPickedColour = Qt::red;
const QColor kPointColour = Qt::white;

// QCPGraph takes QVector, so the curve's std::vector data is copied element by element.
QVector<double> toVector(const std::vector<double>& values)
{
    return QVector<double>(values.begin(), values.end());
}

void setGraphCurve(QCPGraph* graph, const CurveEq& curve)
{
    // The last argument tells QCustomPlot the keys are already sorted, so frequencyGrid must be
    // ascending for the graph to be drawn and searched correctly.
    graph->setData(toVector(curve.frequencyGrid), toVector(curve.totalCurve), true);
}

QCPItemText* addTextItem(QCustomPlot* plot, const QFont& font, const QString& text)
{
    auto* item = new QCPItemText(plot);
    item->setFont(font);
    item->setColor(kPointColour);
    item->setPositionAlignment(Qt::AlignCenter);
    item->setTextAlignment(Qt::AlignCenter);
    item->setText(text);
    return item;
}

// Five spaces at 5 pt make a small empty box; with the red pen and no brush it shows only as a
// frame the user can grab.
QCPItemText* addQHandle(QCustomPlot* plot)
{
    QCPItemText* handle =
        addTextItem(plot, QFont(QStringLiteral("Arial"), 5), QStringLiteral("     "));
    handle->setPen(QPen(Qt::red, 1, Qt::SolidLine));
    handle->setBrush(Qt::NoBrush);
    return handle;
}
} // namespace

// The curves come first because the graphs and markers below read their values from m_curves.
void m_widget::InitializeCurvePlot()
{
    CreateChannelCurves();

    QCustomPlot* plot = ui->CurvePlot;
    QVector<double> ticks;
    QVector<QString> labels;
    for (int i = 0; i < kFrequencyTickCount; ++i) {
        ticks << g_frequencyTicks[i];
        labels << translatedLabel(g_frequencyTickLabels[i]);
    }
    CurvePlotItems::SetUpAxes(plot, ticks, labels, QFont(QStringLiteral("Microsoft YaHei"), 14));
    plot->setPlottingHint(QCP::phFastPolylines, true);
    plot->replot(QCustomPlot::rpQueuedReplot);

    // qMin keeps a current channel past the last output on the last curve; for example
    // g_currentChannel equal to kOutputChannelCount reads curve kOutputChannelCount - 1.
    const CurveEq& current = *m_curves.at(qMin<int>(g_currentChannel, kOutputChannelCount - 1));
    // Every graph starts with the current channel's curve and hidden, and its brush has alpha 0,
    // so nothing is filled until UpdateCurveDisplay gives the current graph its colour.
    for (int channel = 0; channel < kOutputChannelCount; ++channel) {
        QCPGraph* graph = plot->addGraph(plot->xAxis, plot->yAxis);
        QColor colour(QString::fromLatin1(g_curveColours[channel]));
        graph->setPen(QPen(colour, 2));
        colour.setAlpha(0);
        graph->setBrush(colour);
        setGraphCurve(graph, current);
        graph->setVisible(false);
    }
    connect(plot, &QCustomPlot::mouseMove, this, &m_widget::myMoveEvent);
    connect(plot, &QCustomPlot::mousePress, this, &m_widget::myPressEvent);
    connect(plot, &QCustomPlot::mouseRelease, this, &m_widget::myReleaseEvent);
    plot->setMouseTracking(true);
    plot->replot(QCustomPlot::rpQueuedReplot);

    // The vector is sized before any item exists because the markers are stored by index, not
    // appended.
    m_controlPoints.resize(kControlPointCount);
    m_leftQHandle = addQHandle(plot);
    m_rightQHandle = addQHandle(plot);
    m_bandLabel = addTextItem(plot, QFont(QStringLiteral("Arial"), 9), QString());

    const QFont pointFont(QStringLiteral("Arial"), 11);
    for (int band = 0; band < CurveEq::kBandCount; ++band) {
        m_controlPoints[band] = addTextItem(plot, pointFont, QString::number(band + 1));
        m_controlPoints[band]->position->setCoords(current.bandFreq[band], current.bandGain[band]);
    }
    // The H and L markers sit at the crossover frequencies, at their fixed heights.
    m_controlPoints[kHighPassPoint] = addTextItem(plot, pointFont, QStringLiteral("H"));
    m_controlPoints[kHighPassPoint]->position->setCoords(current.hpfFreq, kHighPassPointGain);
    m_controlPoints[kLowPassPoint] = addTextItem(plot, pointFont, QStringLiteral("L"));
    m_controlPoints[kLowPassPoint]->position->setCoords(current.lpfFreq, kLowPassPointGain);

    // The handles start one e^0.1 step either side of band 1, so at 1000 Hz they sit near 905 Hz
    // and 1105 Hz, and the label 3 dB below; all three stay hidden until a point is picked.
    const double freq = current.bandFreq[0];
    const double gain = current.bandGain[0];
    m_leftQHandle->position->setCoords(freq / std::exp(0.1), gain);
    m_rightQHandle->position->setCoords(freq * std::exp(0.1), gain);
    m_bandLabel->setText(QStringLiteral("%1Hz %2Q %3dB")
                             .arg(QString::number(freq))
                             .arg(QString::number(current.bandQ[0]))
                             .arg(QString::number(gain)));
    m_bandLabel->position->setCoords(freq, gain - 3);
    m_leftQHandle->setVisible(false);
    m_rightQHandle->setVisible(false);
    m_bandLabel->setVisible(false);
}

// Recomputes the curve, then colours every marker white except the picked one, which turns red;
// only the picked marker is moved, as only it can have changed.
void m_widget::UpdateCurve(CurveEq* curve, QCustomPlot* plot, QVector<QCPItemText*>& points,
                           QCPItemText* leftHandle, QCPItemText* rightHandle, QCPItemText* label,
                           int picked)
{
    curve->updateCurves();
    for (int i = 0; i < points.size(); ++i) {
        QCPItemText* point = points.at(i);
        if (i != picked) {
            point->setColor(kPointColour);
            continue;
        }
        point->setColor(kPickedColour);
        if (i == kHighPassPoint)
            point->position->setCoords(curve->hpfFreq, kHighPassPointGain);
        else if (i == kLowPassPoint)
            point->position->setCoords(curve->lpfFreq, kLowPassPointGain);
        else
            point->position->setCoords(curve->bandFreq[i], curve->bandGain[i]);
    }
    // Only the current channel's graph is refilled and shown; other channels keep the data they
    // last had.
    if (g_currentChannel < plot->graphCount()) {
        QCPGraph* graph = plot->graph(g_currentChannel);
        setGraphCurve(graph, *curve);
        graph->setVisible(true);
    }

    // Handles belong to band points only, so picking H or L, or nothing, hides them.
    const bool bandPicked = picked >= 0 && picked < kHighPassPoint && picked < points.size();
    leftHandle->setVisible(bandPicked);
    rightHandle->setVisible(bandPicked);
    label->setVisible(true);
    // For a crossover point the label shows the corner frequency, and m_handleBand becomes -1 so a
    // press no longer tests the handles.
    if (picked == kHighPassPoint || picked == kLowPassPoint) {
        const int corner = picked == kHighPassPoint ? curve->hpfFreq : curve->lpfFreq;
        label->setText(EqEditRules::CornerLabelText(corner));
        label->position->setCoords(EqEditRules::CornerLabelX(corner),
                                   picked == kHighPassPoint ? -5 : -15);
        m_handleBand = -1;
    } else if (bandPicked) {
        QCPItemText* point = points.at(picked);
        // The handles are anchored to the marker in absolute pixels, so their coordinates are
        // offsets from it: a text width of 12 px and a bandQ of 20 put them 22 px left and right,
        // and a larger Q code spreads them wider.
        const double offset = CurvePlotItems::TextWidth(point) + curve->bandQ[picked] / 2;
        for (QCPItemText* handle : {leftHandle, rightHandle}) {
            handle->position->setParentAnchor(point->position);
            handle->position->setType(QCPItemPosition::ptAbsolute);
        }
        leftHandle->position->setCoords(-offset, 0);
        rightHandle->position->setCoords(offset, 0);
        label->setText(EqEditRules::BandLabelText(curve->bandFreq[picked], curve->bandQ[picked],
                                                  curve->bandGain[picked]));
        label->position->setCoords(EqEditRules::BandLabelX(curve->bandFreq[picked]),
                                   EqEditRules::BandLabelY(curve->bandGain[picked]));
        m_handleBand = picked;
    }
    plot->replot(QCustomPlot::rpQueuedReplot);
}

// Redraws the current channel's curve with the window's own markers, handles and label.
void m_widget::RefreshCurve(int picked)
{
    UpdateCurve(m_curves.at(g_currentChannel), ui->CurvePlot, m_controlPoints, m_leftQHandle,
                m_rightQHandle, m_bandLabel, picked);
}

// A band of -1 means every band, handled one by one; a band out of range, or past the spin boxes
// that exist, is ignored.
void m_widget::UpdateEqControls(int band)
{
    if (band == -1) {
        for (int b = 0; b < CurveEq::kBandCount; ++b)
            UpdateEqControls(b);
        return;
    }
    if (band < 0 || band >= CurveEq::kBandCount || band >= m_gainSpinBoxes.size())
        return;
    const CurveEq* curve = m_curves.at(g_currentChannel);
    // Emitting each control's editingFinished runs its connected slots as if the user had finished
    // typing the curve's value; the frequency is cut to an int and the gain goes through
    // LevelFromGain.
    emit m_freqSpinBoxes.at(band)->editingFinished(int(curve->bandFreq[band]));
    emit m_qSpinBoxes.at(band)->editingFinished(curve->bandQ[band]);
    emit m_gainSpinBoxes.at(band)->editingFinished(
        EqEditRules::LevelFromGain(curve->bandGain[band]));
}

bool m_widget::IsPointInTextItem(const QCPItemText* item, int x, int y)
{
    return CurvePlotItems::Contains(item, x, y);
}

int m_widget::FindControlPoint(int x, int y) const
{
    return CurvePlotItems::FirstAt(m_controlPoints, x, y);
}

// The curve argument is not read; CurveDrag::HandleAt turns the two hit tests into a handle index.
int m_widget::IsClickControlPoint(CurveEq*, int x, int y) const
{
    const bool left = IsPointInTextItem(m_leftQHandle, x, y);
    const bool right = IsPointInTextItem(m_rightQHandle, x, y);
    if (left)
        qDebug() << "左";
    if (right)
        qDebug() << "右";
    return CurveDrag::HandleAt(left, right);
}

int m_widget::ReachablePoint(int x, int y) const
{
    return CurvePlotItems::ReachablePoint(m_controlPoints, m_handleBand, m_leftQHandle,
                                          m_rightQHandle, x, y);
}

// Only handles drawn around a band can be taken.
void m_widget::myPressEvent(QMouseEvent* event)
{
    // The handles are tested only while a band has them drawn; CurveDrag::Press sets the drag
    // state from the reachable point and the handle under the cursor.
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    const int handle =
        m_handleBand == -1 ? -1 : IsClickControlPoint(m_curves.at(g_currentChannel), x, y);
    CurveDrag::Press(ReachablePoint(x, y), handle, m_dragPoint, m_dragHandle);
}

void m_widget::myReleaseEvent(QMouseEvent*)
{
    // With both cleared, the next move picks instead of dragging.
    m_dragPoint = -1;
    m_dragHandle = -1;
}

void m_widget::myMoveEvent(QMouseEvent* event)
{
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    // A dragged point follows the cursor in plot coordinates, while a dragged handle follows only
    // the pixel x.
    switch (CurveDrag::MoveFor(m_dragPoint, m_dragHandle)) {
    case CurveDrag::Move::DragPoint:
        dragControlPoint(ui->CurvePlot->xAxis->pixelToCoord(x),
                         ui->CurvePlot->yAxis->pixelToCoord(y));
        return;
    case CurveDrag::Move::DragHandle:
        dragQHandle(x);
        return;
    case CurveDrag::Move::Pick:
        break;
    }
    // With nothing dragged, a move over a reachable point picks it, redraws and pushes its values
    // to the controls; a move over empty space keeps the last pick.
    const int point = ReachablePoint(x, y);
    if (point == -1)
        return;
    m_pickedPoint = point;
    RefreshCurve(point);
    UpdateEqControls(point);
}

void m_widget::dragControlPoint(double frequency, double gain)
{
    const double f = CurveDrag::PointFrequency(frequency);
    CurveEq* curve = m_curves.at(g_currentChannel);
    // Crossover drags go through the spin boxes and are held apart: dragging H to 5000 Hz with the
    // low-pass at 3000 Hz sends 3000, and L cannot go below the high-pass.
    if (m_dragPoint == kHighPassPoint) {
        emit ui->HPF_Hz_spinBox->editingFinished(qMin(int(f), curve->lpfFreq));
        return;
    }
    if (m_dragPoint == kLowPassPoint) {
        emit ui->LPF_Hz_spinBox->editingFinished(qMax(int(f), curve->hpfFreq));
        return;
    }
    // While the Illustration mode button is the current mode, a band drag changes only its gain
    // and keeps its frequency.
    if (m_eqModeButton != ui->IllustrationButton)
        curve->bandFreq[m_dragPoint] = f;
    curve->bandGain[m_dragPoint] = CurveDrag::PointGain(gain);
    UpdateEqControls(m_dragPoint);
}

void m_widget::dragQHandle(int x)
{
    // Nothing happens unless a band currently has handles drawn.
    if (m_handleBand < 0 || m_handleBand >= CurveEq::kBandCount)
        return;
    QCPItemText* point = m_controlPoints.at(m_handleBand);
    const bool left = m_dragHandle == CurveDrag::LeftHandle;
    // The Q code comes from the band marker's pixel x, the cursor's x and the marker's text width,
    // and is stored in bandQ before the controls are refreshed.
    const int code = EqEditRules::HandleQCode(left, point->position->pixelPosition().x(), x,
                                              CurvePlotItems::TextWidth(point));
    qDebug() << (left ? "leftx====" : "rightx====") << code;
    m_curves.at(g_currentChannel)->bandQ[m_handleBand] = code;
    UpdateEqControls(m_handleBand);
}

void m_widget::ConnectCurveLineButtons()
{
    for (QPushButton* button : m_lineButtons)
        connect(button, &QPushButton::toggled, this,
                [this, button](bool on) { onCurveLineToggled(button, on); });
}

void m_widget::onCurveLineToggled(QPushButton* button, bool on)
{
    // The button's index property counts channels from 1, so index 1 is channel 0; an index
    // outside the curves or graphs is ignored.
    const int channel = button->property("index").toInt() - 1;
    if (channel < 0 || channel >= m_curves.size() || channel >= ui->CurvePlot->graphCount())
        return;
    // The current channel's line cannot be switched off: the button is checked again with its
    // signals blocked, so this handler is not entered a second time.
    if (channel == g_currentChannel) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    ShowChannelGraph(channel, on);
    // currIndex records whether the user turned this line on, -1 when off; UpdateCurveDisplay
    // reads it when the channel stops being current.
    button->setProperty("currIndex", on ? channel : -1);
}

void m_widget::ShowChannelGraph(int channel, bool visible)
{
    // The graph gets fresh data before it is shown, and no fill, as only the current channel's
    // graph is filled.
    QCPGraph* graph = ui->CurvePlot->graph(channel);
    setGraphCurve(graph, *m_curves.at(channel));
    graph->setVisible(visible);
    graph->setBrush(Qt::transparent);
    ui->CurvePlot->replot(QCustomPlot::rpQueuedReplot);
}

void m_widget::UpdatePartnerCurve(int channel)
{
    // Recomputes another channel's curve and redraws its graph without changing whether it is
    // visible.
    m_curves.at(channel)->updateCurves();
    if (channel < ui->CurvePlot->graphCount())
        setGraphCurve(ui->CurvePlot->graph(channel), *m_curves.at(channel));
    ui->CurvePlot->replot(QCustomPlot::rpQueuedReplot);
}

void m_widget::UpdateCurveDisplay()
{
    QCustomPlot* plot = ui->CurvePlot;
    const int previous = g_previousChannel;
    const int current = g_currentChannel;
    if (previous < plot->graphCount()) {
        // The channel left behind is unchecked and hidden only when its currIndex is -1; its fill
        // is cleared in any case.
        if (previous < m_lineButtons.size() &&
            m_lineButtons.at(previous)->property("currIndex").toInt() == -1) {
            const QSignalBlocker blocker(m_lineButtons.at(previous));
            m_lineButtons.at(previous)->setChecked(false);
            plot->graph(previous)->setVisible(false);
        }
        plot->graph(previous)->setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    }
    if (current < m_lineButtons.size()) {
        const QSignalBlocker blocker(m_lineButtons.at(current));
        m_lineButtons.at(current)->setChecked(true);
    }
    // The new current channel is filled with its own colour at alpha 80, given fresh data and
    // shown.
    if (current < plot->graphCount() && current < m_curves.size()) {
        QColor fill(QString::fromLatin1(g_curveColours[current]));
        fill.setAlpha(80);
        QCPGraph* graph = plot->graph(current);
        graph->setBrush(QBrush(fill, Qt::SolidPattern));
        setGraphCurve(graph, *m_curves.at(current));
        graph->setVisible(true);
    }
    plot->replot(QCustomPlot::rpQueuedReplot);
}
