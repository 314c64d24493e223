#include "CurvePlotItems.h"

#include <QFontMetrics>
#include <qcustomplot.h>

namespace CurvePlotItems {

CurveDrag::TextBox BoxOf(const QCPItemText* item)
{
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

int FirstAt(const QVector<QCPItemText*>& items, double x, double y)
{
    for (int i = 0; i < items.size(); ++i) {
        if (Contains(items.at(i), x, y))
            return i;
    }
    return -1;
}

} // namespace CurvePlotItems
