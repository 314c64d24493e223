#include "m_widget.h"

#include "ChannelPairing.h"
#include "CustomProgressDialog.h"
#include "Link_dialog.h"
#include "MainMuteGuard.h"
#include "MessageModel.h"
#include "RecordRanges.h"
#include "ui_m_widget.h"

#include <QDebug>
#include <QPushButton>
#include <cstddef>
#include <cstring>

namespace {
constexpr int kBands = 31;

constexpr int kCrossoverBytes = 8;
constexpr int kBandCopiedBytes = offsetof(EqBand, shfDb);
static_assert(offsetof(output, lLevel) + 1 - offsetof(output, hFreq) == kCrossoverBytes,
              "crossover fields fill one piece");

// Copies size bytes at offset of the source as shown into the edit, written where they differ.
void copyBytes(const output& shown, RecordEdit edit, size_t offset, int size)
{
    const auto* from = reinterpret_cast<const uint8_t*>(&shown) + offset;
    std::memcpy(reinterpret_cast<uint8_t*>(&edit.outputRecord()) + offset, from, size_t(size));
    edit.write();
}
} // namespace

void m_widget::InitializeLinkAndLockButtons()
{
    m_linkDialog = new Link_dialog(this);
    m_linkDialog->setWindowTitle(tr("联调"));
    connect(ui->linkchannelButton, &QPushButton::pressed, this, &m_widget::onLinkButtonPressed);
    connect(ui->LockButton, &QPushButton::pressed, this, &m_widget::onLockButtonPressed);
}

void m_widget::ResetLinkDirection()
{
    if (m_linkDialog != nullptr)
        m_linkDialog->m_result = -1;
}

void m_widget::onLinkButtonPressed()
{
    if (m_linkDialog->m_result != -1) {
        m_linkDialog->m_result = -1;
    } else {
        ExecDeviceDialog(m_linkDialog);
        m_linkedPairs = LinkedChannelPairs(m_channelTypes);
    }
    const int result = m_linkDialog->m_result;
    if (result == 0 || result == 1) {
        ui->linkchannelButton->setProperty("type", "Link");
        repolish(ui->linkchannelButton);
        CopyLinkedChannels();
        UpdateChannelState();
        return;
    }
    ui->linkchannelButton->setProperty("type", "default");
    repolish(ui->linkchannelButton);
    m_linkedPairs.clear();
    UpdateChannelState();
}

// Copies crossover and bands along every pair; the main output is muted meanwhile and then
// given back the state it had, written again on the next connection if the copy is cut short.
void m_widget::CopyLinkedChannels()
{
    m_model->m_enqueuedCount = 0;
    qDebug() << "写入7";
    const int batch = m_model->beginBatch();
    MainMuteGuard::of(m_model)->queueMuted(batch, [this] { QueueLinkedCopies(); });
    m_model->endBatch();
    qDebug() << "写入6";
    m_progressDialog->m_total = m_model->m_enqueuedCount;
    if (m_model->m_running)
        emit m_progressDialog->sig_Start();
}

void m_widget::QueueLinkedCopies()
{
    const bool leftToRight = m_linkDialog->m_result == 0;
    for (const QPair<int, int>& pair : qAsConst(m_linkedPairs)) {
        const int source = leftToRight ? pair.first : pair.second;
        const int destination = leftToRight ? pair.second : pair.first;
        qDebug() << "index1=" << pair.first << "index2=" << pair.second;
        const output* from = m_model->m_outputs.value(uint8_t(source));
        if (from == nullptr || m_model->m_outputs.value(uint8_t(destination)) == nullptr)
            continue;
        const output shown = RecordRanges::shown(*from);
        CopyCrossover(shown, destination);
        for (int band = 0; band < kBands; ++band)
            CopyBand(shown, destination, band);
        ReloadCurveFromRecord(destination);
    }
}

// The six crossover fields fill the record's piece 32 exactly.
void m_widget::CopyCrossover(const output& shown, int destination)
{
    copyBytes(shown, m_model->editOutput(uint8_t(destination), RecordLayout::OutputCrossoverPiece),
              offsetof(output, hFreq), kCrossoverBytes);
}

// Frequency, level and Q; the band's shfDb and type stay the destination's.
void m_widget::CopyBand(const output& shown, int destination, int band)
{
    copyBytes(shown, m_model->editOutput(uint8_t(destination), band),
              size_t(band * RecordLayout::BlockSize), kBandCopiedBytes);
}

// Display only: the channel's curve and graph follow its record again.
void m_widget::ReloadCurveFromRecord(int channel)
{
    onCrossoverSetElsewhere(uint8_t(channel), nullptr, -1);
    UpdatePartnerCurve(channel);
}
