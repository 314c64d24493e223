#include "CustomProgressDialog.h"

#include <QDebug>
#include <QProgressBar>
#include <QtGlobal>

CustomProgressDialog::CustomProgressDialog(const QString& label, int minimum, int maximum,
                                           QWidget* parent)
    : QProgressDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    Q_UNUSED(label)
    setObjectName(QStringLiteral("CustomProgressDialog"));
    // Our own bar: the dialog's setValue would process events and show itself on a timer.
    m_bar = new QProgressBar(this);
    setBar(m_bar);
    setCancelButton(nullptr);
    setRange(minimum, maximum);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(400);
    setMinimumHeight(40);
    setAutoReset(true);
    connect(this, &CustomProgressDialog::sig_Start, this, &CustomProgressDialog::slot_Start);
    connect(this, &CustomProgressDialog::sig_Stop, this, &CustomProgressDialog::slot_Stop);
    reset();
}

void CustomProgressDialog::slot_Start()
{
    ++m_batch;
    if (m_total <= 0) {
        // Every frame of the batch was dropped: there is nothing to wait for.
        finish();
        return;
    }
    m_remaining = m_total;
    m_startConfirmed = false;
    m_counting = true;
    const int batch = m_batch;
    QMetaObject::invokeMethod(
        this,
        [this, batch] {
            if (batch == m_batch)
                m_startConfirmed = true;
        },
        Qt::QueuedConnection);
    m_bar->setValue(minimum());
    show();
}

void CustomProgressDialog::slot_Stop()
{
    finish();
}

void CustomProgressDialog::slot_taskProgress(int val)
{
    if (m_total <= 0 || !m_startConfirmed)
        return;
    // val counts every frame still queued, the batch's and any other; a refused or unanswered
    // frame stays queued, so only answered frames move the bar.
    m_remaining = qMin(m_remaining, qBound(0, val, m_total));
    const int percent = (m_total - m_remaining) * 100 / m_total;
    m_bar->setValue(percent);
    qDebug() << "slot_taskProgress val=" << m_remaining << "res=" << percent << m_remaining
             << m_total << (m_total - m_remaining) * 100.0 / m_total;
    if (percent == 100)
        finish();
}

void CustomProgressDialog::offerProgress(int val)
{
    if (m_counting)
        QMetaObject::invokeMethod(
            this, [this, val] { slot_taskProgress(val); }, Qt::QueuedConnection);
}

void CustomProgressDialog::finish()
{
    m_counting = false;
    m_total = 0;
    m_remaining = 0;
    reset();
    hide();
}
