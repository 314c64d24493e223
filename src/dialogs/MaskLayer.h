#pragma once

#include <QDialog>

namespace Ui {
class MaskLayer;
}

// The translucent "数据已加密" overlay that covers the main window's body while it is locked.
class MaskLayer : public QDialog
{
    Q_OBJECT

public:
    explicit MaskLayer(QWidget* parent = nullptr);
    ~MaskLayer() override;

    // Takes the parent's size and its top-left corner in global coordinates.
    void followParent();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::MaskLayer* ui = nullptr;
};
