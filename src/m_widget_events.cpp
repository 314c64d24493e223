#include "m_widget.h"

#include "ButtonRow.h"
#include "ClickableSlider.h"
#include "MaskLayer.h"
#include "SlidingSidebar.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "ui_m_widget.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace {
constexpr int kChannels = 12;
constexpr int kBands = 31;
constexpr int kRows = 3;

int wrapped(int value, int count)
{
    return (value % count + count) % count;
}
} // namespace

// Clicks on the grid's boxes select their cell; a band slider losing the focus unmarks.
void m_widget::ConnectGridSelection()
{
    for (int band = 0; band < m_gainSpinBoxes.size(); ++band) {
        const auto select = [this, band](int row) {
            RefreshCurve(band);
            m_selectedRow = row;
            m_selectedBand = band;
        };
        connect(m_freqSpinBoxes.at(band), &frequency_spinbox_control::sig_clicked, this,
                [select] { select(0); });
        connect(m_qSpinBoxes.at(band), &qvalue_doubleSpinBox_control::sig_clicked, this,
                [select] { select(1); });
        connect(m_gainSpinBoxes.at(band), &gain_doubleSpinBox_control::sig_clicked, this,
                [select] { select(2); });
        connect(static_cast<ClickableSlider*>(m_bandSliders.at(band)), &ClickableSlider::lostFocus,
                this, [this] {
                    QWidget* marked = m_gainSpinBoxes.value(m_markedBand);
                    if (marked == nullptr)
                        return;
                    marked->setProperty("bgColor", QString());
                    repolish(marked);
                });
    }
}

bool m_widget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched == this) {
        ui->MaxButton->setProperty("type", isMaximized() ? "max" : "normal");
        repolish(ui->MaxButton);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::EnabledChange)
        FollowGridFocus(watched, event->type());
    if (event->type() != QEvent::KeyPress)
        return CFramelessWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Locked or offline, the body takes no key, whatever holds the focus.
    if (!BodyTakesInput() && widget != nullptr && ui->bodyWidget->isAncestorOf(widget))
        return true;
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool handled = false;
    if (m_channelButtons.contains(qobject_cast<QPushButton*>(watched)))
        handled = HandleChannelKey(key);
    else if (watched->property("type").toString() == QLatin1String("EQSpin"))
        handled = HandleGridKey(key);
    else if (watched->property("type").toString() == QLatin1String("EQSlider"))
        handled = HandleSliderKey(key);
    return handled || CFramelessWindow::eventFilter(watched, event);
}

// The arrows select the channel before or after the current one (around the ends) and move the
// focus with it; Tab leaves the channel buttons.
bool m_widget::HandleChannelKey(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    const int step = key == Qt::Key_Right ? 1 : -1;
    const int channel = wrapped(int(g_currentChannel) + step, kChannels);
    if (channel < m_channelButtons.size()) {
        m_channelButtons.at(channel)->setChecked(true);
        m_channelButtons.at(channel)->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

// In graphic mode only the gain row takes the focus, so the arrows stay in that row. Tab leaves
// the grid.
bool m_widget::HandleGridKey(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    const bool graphic = m_eqModeButton == ui->IllustrationButton;
    const int step = key == Qt::Key_Left ? -1 : 1;
    if (graphic) {
        m_selectedRow = 2;
        m_selectedBand = wrapped(m_selectedBand + step, kBands);
    } else {
        const int cell = wrapped(m_selectedRow * kBands + m_selectedBand + step, kRows * kBands);
        m_selectedRow = cell / kBands;
        m_selectedBand = cell % kBands;
    }
    if (QWidget* target = m_eqGridWidgets[m_selectedRow][m_selectedBand])
        target->setFocus(Qt::OtherFocusReason);
    RefreshCurve(m_selectedBand);
    return true;
}

// The focus moves first: the slider it leaves unmarks its band, then the new band is marked.
bool m_widget::HandleSliderKey(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    const int band = wrapped(m_selectedBand + (key == Qt::Key_Left ? -1 : 1), kBands);
    m_bandSliders.at(band)->setFocus(Qt::OtherFocusReason);
    onBandSliderClicked(band);
    return true;
}

// The grid's boxes and its sliders are one Tab stop each: the cell and the slider that had the
// focus last. A slider taking the focus marks its band; a cell taking it is the selected cell,
// its band drawn as picked.
void m_widget::FollowGridFocus(QObject* watched, QEvent::Type type)
{
    const QString kind = watched->property("type").toString();
    if (kind != QLatin1String("EQSpin") && kind != QLatin1String("EQSlider"))
        return;
    auto* widget = static_cast<QWidget*>(watched);
    const int band = widget->property("index").toInt();
    if (band < 0 || band >= kBands)
        return;
    if (kind == QLatin1String("EQSlider")) {
        if (type == QEvent::FocusIn) {
            SetGridTabStop(m_sliderTabStop, widget);
            onBandSliderClicked(band);
        }
        return;
    }
    int row = 0;
    while (row < kRows && m_eqGridWidgets[row][band] != widget)
        ++row;
    if (row == kRows)
        return;
    if (type == QEvent::FocusIn) {
        SetGridTabStop(m_cellTabStop, widget);
        m_selectedRow = row;
        m_selectedBand = band;
        RefreshCurve(band);
    } else if (widget == m_cellTabStop && !widget->isEnabledTo(widget->parentWidget()) &&
               m_gainSpinBoxes.size() > band) {
        // Graphic mode disables the frequency and Q rows: the stop moves down to the gain.
        SetGridTabStop(m_cellTabStop, m_gainSpinBoxes.at(band));
    }
}

void m_widget::SetGridTabStop(QPointer<QWidget>& stop, QWidget* widget)
{
    if (stop == widget)
        return;
    if (stop != nullptr)
        stop->setFocusPolicy(Qt::ClickFocus);
    stop = widget;
    stop->setFocusPolicy(Qt::StrongFocus);
}

// Tab goes through the window in reading order: the title bar, the crossover panel, the curve
// buttons, the car view, the equaliser, the strips, the player bar and the music list. The
// caption buttons take no focus; the band switches are one stop, the arrows going along them.
void m_widget::ArrangeTabOrder()
{
    for (QWidget* caption : {ui->MinButton, ui->MaxButton, ui->CoseButton})
        caption->setFocusPolicy(Qt::NoFocus);
    for (int row = 0; row < kRows; ++row) {
        for (int band = 0; band < kBands; ++band)
            m_eqGridWidgets[row][band]->setFocusPolicy(Qt::ClickFocus);
    }
    for (QSlider* slider : qAsConst(m_bandSliders))
        slider->setFocusPolicy(Qt::ClickFocus);
    SetGridTabStop(m_cellTabStop, m_eqGridWidgets[0][0]);
    SetGridTabStop(m_sliderTabStop, m_bandSliders.first());
    new ButtonRow(m_bandButtons, this);

    QList<QWidget*> grid;
    for (int row = 0; row < kRows; ++row) {
        for (int band = 0; band < kBands; ++band)
            grid << m_eqGridWidgets[row][band];
    }
    for (QSlider* slider : qAsConst(m_bandSliders))
        grid << slider;
    for (QPushButton* button : qAsConst(m_bandButtons))
        grid << button;

    QList<QWidget*> order;
    for (QWidget* area : {ui->TitleBar, ui->HightAndLowPassesWidget, ui->JointDebuggingWidget,
                          ui->CarWidgetBG, ui->Balanced_widget}) {
        order << FocusChainWithin(area);
    }
    order << grid;
    for (QWidget* area : {ui->ChannelWidget, ui->PlaybackBar, static_cast<QWidget*>(m_sidebar)})
        order << FocusChainWithin(area);
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// The controls under area that can take the focus, in the window's focus chain order; the
// parts of a control (a spin box's line edit) move with it.
QList<QWidget*> m_widget::FocusChainWithin(QWidget* area) const
{
    QList<QWidget*> widgets;
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        if (area->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus && w->focusProxy() == nullptr)
            widgets << w;
    }
    return widgets;
}

void m_widget::moveEvent(QMoveEvent* event)
{
    CFramelessWindow::moveEvent(event);
    if (m_maskLayer != nullptr)
        m_maskLayer->followParent();
}

// A maximised window has its final geometry only in the next turn; the overlay follows then
// too, so that a locked window shows no uncovered band.
void m_widget::resizeEvent(QResizeEvent* event)
{
    CFramelessWindow::resizeEvent(event);
    if (m_sidebar == nullptr)
        return;
    if (isMaximized()) {
        QTimer::singleShot(0, this, [this] {
            m_sidebar->updatePanelGeometry();
            PlaceSidebar();
            m_maskLayer->followParent();
        });
        return;
    }
    m_sidebar->updatePanelGeometry();
    PlaceSidebar();
    m_maskLayer->followParent();
}

void m_widget::OnLogicalDotsPerInchChanged(double dpi)
{
    qDebug() << "dpi scale" << dpi / m_logicalDpi;
}
