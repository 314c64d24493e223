#pragma once

#include "CurveDrag.h"

#include <QString>
#include <QVector>

class QCPItemText;
class QCustomPlot;
class QFont;

// The text items of a curve plot (control points and Q handles) as the drag rules see them.
namespace CurvePlotItems {

// The item's centre in pixels, the width of its text and the height of its font.
CurveDrag::TextBox BoxOf(const QCPItemText* item);
int TextWidth(const QCPItemText* item);

bool Contains(const QCPItemText* item, double x, double y);
// The Q handle holding pixel (x, y): the right one where both do.
CurveDrag::Handle HandleAt(const QCPItemText* left, const QCPItemText* right, double x, double y);
// The point the mouse at pixel (x, y) reaches (-1: none) while the handles are drawn around the
// picked point, or, with picked -1, while there are none.
int ReachablePoint(const QVector<QCPItemText*>& points, int picked, const QCPItemText* left,
                   const QCPItemText* right, double x, double y);
// The first item, in list order, that holds pixel (x, y); -1 if none.
int FirstAt(const QVector<QCPItemText*>& items, double x, double y);

// The axes of a response plot: logarithmic 19 Hz .. 22 kHz with the given ticks, -22 .. 22 dB,
// dark grey pens, a full box whose top and right axes show no ticks; a transparent ground.
void SetUpAxes(QCustomPlot* plot, const QVector<double>& ticks, const QVector<QString>& labels,
               const QFont& font);

} // namespace CurvePlotItems
