/*
 * Hit-tests the text labels of a QCustomPlot curve editor and styles the plot's axes. BoxOf turns
 * a label into a pixel box centred on its position and sized by its text in its own font.
 * Contains, FirstAt, HandleAt and ReachablePoint all test against such boxes and leave the final
 * choice to the CurveDrag rules. SetUpAxes stands apart and sets the plot's look, ranges and
 * ticks.
 */
#include "CurvePlotItems.h"

#include <QFontMetrics>
#include <qcustomplot.h>

namespace CurvePlotItems {

CurveDrag::TextBox BoxOf(const QCPItemText* item)
{
    // The anchor pixel is taken as the box centre, which matches QCPItemText's default centred
    // alignment; a label aligned otherwise would be hit-tested away from its drawn text.
    const QPointF centre = item->position->pixelPosition();
    return {centre.x(), centre.y(), TextWidth(item), QFontMetrics(item->font()).height()};
}

int TextWidth(const QCPItemText* item)
{
    return QFontMetrics(item->font()).horizontalAdvance(item->text());
}

bool Contains(const QCPItemText* item, double x, double y)
{
    return CurveDrag::Contains(BoxOf(item), x, y);
}

CurveDrag::Handle HandleAt(const QCPItemText* left, const QCPItemText* right, double x, double y)
{
    return CurveDrag::HandleAt(Contains(left, x, y), Contains(right, x, y));
}

int ReachablePoint(const QVector<QCPItemText*>& points, int picked, const QCPItemText* left,
                   const QCPItemText* right, double x, double y)
{
    // A picked index out of range, such as -1 for nothing picked, skips the handle check and
    // returns the first label under the cursor, or -1.
    const int point = FirstAt(points, x, y);
    if (picked < 0 || picked >= points.size())
        return point;
    const CurveDrag::TextBox pickedBox = BoxOf(points.at(picked));
    // True when the cursor lies in the room CurveDrag::HandleRoom gives between the picked label
    // and either handle label.
    const bool inRoom = CurveDrag::Contains(CurveDrag::HandleRoom(pickedBox, BoxOf(left)), x, y) ||
                        CurveDrag::Contains(CurveDrag::HandleRoom(pickedBox, BoxOf(right)), x, y);
    return CurveDrag::ReachablePoint(point, picked, inRoom);
}

int FirstAt(const QVector<QCPItemText*>& items, double x, double y)
{
    // Index order settles overlaps: the lowest-numbered label under the cursor wins, and an empty
    // list or a miss gives -1.
    for (int i = 0; i < items.size(); ++i) {
        if (Contains(items.at(i), x, y))
            return i;
    }
    return -1;
}

void SetUpAxes(QCustomPlot* plot, const QVector<double>& ticks, const QVector<QString>& labels,
               const QFont& font)
{
    // The plot paints a transparent background: the panel behind it is painted first, or a
    // panel that slid over the plot leaves its pixels behind.
    plot->setBackground(QBrush(Qt::transparent));
    plot->setAttribute(Qt::WA_OpaquePaintEvent, false);
    const QPen pen(Qt::darkGray, 1);
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
        axis->setBasePen(pen);
        axis->setTickPen(pen);
        axis->setSubTickPen(pen);
        axis->setTickLabelColor(Qt::darkGray);
        axis->setLabelColor(Qt::darkGray);
        axis->setTickLength(0, 0);
        axis->setSubTickLength(0, 0);
    }
    QSharedPointer<QCPAxisTickerLog> logTicker(new QCPAxisTickerLog);
    logTicker->setTickOrigin(20);
    logTicker->setLogBase(2);
    logTicker->setTickCount(18);
    plot->xAxis->setTicker(logTicker);
    // The axis stays logarithmic after the text ticker below replaces this one, so the given tick
    // values are placed on a log scale.
    plot->xAxis->setScaleType(QCPAxis::stLogarithmic);
    plot->yAxis->ticker()->setTickCount(10);
    // Adds top and right axes as a frame without tying their ranges to the bottom and left ones;
    // the loop below gives them the same pen.
    plot->axisRect()->setupFullAxesBox(false);
    for (QCPAxis* axis : plot->axisRect()->axes())
        axis->setBasePen(pen);
    for (QCPAxis* axis : {plot->xAxis2, plot->yAxis2}) {
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
    plot->xAxis->setRange(19, 22000);
    plot->yAxis->setRange(-22, 22);
    plot->xAxis->grid()->setPen(pen);
    plot->yAxis->grid()->setPen(pen);
    QSharedPointer<QCPAxisTickerText> textTicker(new QCPAxisTickerText);
    textTicker->setTicks(ticks, labels);
    plot->xAxis->setTicker(textTicker);
    plot->setFont(font);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace CurvePlotItems
