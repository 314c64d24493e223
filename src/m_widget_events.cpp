#include "m_widget.h"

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

bool m_widget::HandleChannelKey(int key)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return false;
    const int step = key == Qt::Key_Tab ? 1 : -1;
    const int channel = wrapped(int(g_currentChannel) + step, kChannels);
    if (channel < m_channelButtons.size())
        m_channelButtons.at(channel)->setChecked(true);
    return true;
}

// In graphic mode only the gain row takes the focus, so the arrows stay in that row.
bool m_widget::HandleGridKey(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return false;
    const bool graphic = m_eqModeButton == ui->IllustrationButton;
    const int step = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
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

bool m_widget::HandleSliderKey(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return false;
    const int step = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
    const int band = wrapped(m_selectedBand + step, kBands);
    onBandSliderClicked(band);
    m_bandSliders.at(band)->setFocus(Qt::OtherFocusReason);
    return true;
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
