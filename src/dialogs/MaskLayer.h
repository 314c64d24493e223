#pragma once

#include <QDialog>
#include <QPointer>

namespace Ui {
class MaskLayer;
}

// The translucent "数据已加密" overlay that covers the main window's body while it is locked:
// a child of the body, drawn over it.
class MaskLayer : public QDialog
{
    Q_OBJECT

public:
    explicit MaskLayer(QWidget* parent = nullptr);
    ~MaskLayer() override;

    // Takes the parent's size and place, above the parent's other children.
    void followParent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreOnVisiblePart();

    Ui::MaskLayer* ui = nullptr;
    // What holds the covered widget, followed once seen.
    QPointer<QWidget> m_frame;
};
