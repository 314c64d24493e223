#pragma once

#include <QLabel>
#include <QPixmap>

// A label that shows its source picture scaled to its size, keeping the aspect ratio. Without
// a source picture it is a plain label.
class ResizableImageLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ResizableImageLabel(QWidget* parent = nullptr);

    void setSourcePixmap(const QPixmap& pixmap);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScaledPixmap();

    QPixmap m_sourcePixmap;
};
