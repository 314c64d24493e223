/*
 * Keeps the unscaled picture and rescales a copy to the label's current size each time the picture
 * is set or the label is resized.
 */
#include "ResizableImageLabel.h"

#include <QResizeEvent>

ResizableImageLabel::ResizableImageLabel(QWidget* parent) : QLabel(parent)
{
    setScaledContents(false);
}

void ResizableImageLabel::setSourcePixmap(const QPixmap& pixmap)
{
    m_sourcePixmap = pixmap;
    showScaledPixmap();
}

void ResizableImageLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showScaledPixmap();
}

void ResizableImageLabel::showScaledPixmap()
{
    if (m_sourcePixmap.isNull())
        return;
    const int w = width();
    const int h = height();
    const float ratio = float(m_sourcePixmap.width()) / float(m_sourcePixmap.height());
    const int fittedHeight = int(w / ratio);
    // A 200×100 source in a 300×100 label has ratio 2 and a fitted height of 150. Since 100 < 150,
    // the target is 200×100.
    const QSize target = h < fittedHeight ? QSize(int(ratio * h), h) : QSize(w, fittedHeight);
    setPixmap(m_sourcePixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    setAlignment(Qt::AlignCenter);
}
