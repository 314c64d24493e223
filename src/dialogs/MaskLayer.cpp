#include "MaskLayer.h"

#include "ui_MaskLayer.h"

#include <QEvent>
#include <QLayout>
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
    centreOnVisiblePart();
}

// A covered widget larger than what holds it (a body that scrolls) shows the text in the
// middle of the part in view.
void MaskLayer::centreOnVisiblePart()
{
    QWidget* parent = parentWidget();
    QWidget* frame = parent != nullptr ? parent->parentWidget() : nullptr;
    if (frame == nullptr || layout() == nullptr)
        return;
    if (m_frame != frame) {
        m_frame = frame;
        frame->installEventFilter(this);
    }
    const QRect inView =
        QRect(parent->mapFrom(frame, QPoint(0, 0)), frame->size()).intersected(rect());
    if (inView.isEmpty())
        return;
    layout()->setContentsMargins(inView.left(), inView.top(), width() - 1 - inView.right(),
                                 height() - 1 - inView.bottom());
}

bool MaskLayer::eventFilter(QObject* watched, QEvent* event)
{
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followParent();
    else if (moved && parentWidget() != nullptr &&
             (watched == parentWidget() || watched == m_frame))
        centreOnVisiblePart();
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
