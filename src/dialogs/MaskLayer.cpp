#include "MaskLayer.h"

#include "ui_MaskLayer.h"

#include <QEvent>
#include <QPainter>

namespace {
// Half of what lies under the overlay shows through.
const QColor kShade(0, 0, 0, 128);
} // namespace

MaskLayer::MaskLayer(QWidget* parent) : QDialog(parent), ui(new Ui::MaskLayer)
{
    ui->setupUi(this);
    // A child of the covered widget rather than a window of its own: a window is translucent
    // only where a compositor runs, a child's translucent background is drawn everywhere.
    setWindowFlags(Qt::Widget);
    if (parent != nullptr)
        parent->installEventFilter(this);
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
    move(0, 0);
    raise();
}

bool MaskLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followParent();
    return QDialog::eventFilter(watched, event);
}

void MaskLayer::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kShade);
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
