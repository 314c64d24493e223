#include "MaskLayer.h"

#include "ui_MaskLayer.h"

MaskLayer::MaskLayer(QWidget* parent) : QDialog(parent), ui(new Ui::MaskLayer)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowOpacity(0.5);
}

MaskLayer::~MaskLayer()
{
    delete ui;
}

void MaskLayer::followParent()
{
    QWidget* parent = parentWidget();
    if (parent == nullptr)
        return;
    resize(parent->size());
    move(parent->mapToGlobal(QPoint(0, 0)));
}

void MaskLayer::moveEvent(QMoveEvent* event)
{
    followParent();
    QDialog::moveEvent(event);
}

void MaskLayer::resizeEvent(QResizeEvent* event)
{
    followParent();
    QDialog::resizeEvent(event);
}
