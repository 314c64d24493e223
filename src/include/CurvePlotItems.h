#pragma once

#include "CurveDrag.h"

#include <QVector>

class QCPItemText;

// The text items of a curve plot (control points and Q handles) as the drag rules see them.
namespace CurvePlotItems {

// The item's centre in pixels, the width of its text and the height of its font.
CurveDrag::TextBox BoxOf(const QCPItemText* item);
int TextWidth(const QCPItemText* item);

bool Contains(const QCPItemText* item, double x, double y);
// The first item, in list order, that holds pixel (x, y); -1 if none.
int FirstAt(const QVector<QCPItemText*>& items, double x, double y);

} // namespace CurvePlotItems
