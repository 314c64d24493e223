/*
 * Shows six source volumes as spin box and slider pairs over consecutive System bytes from
 * HighVOL. Each slider writes its column through editSystem. A typed value moves the slider, and
 * the slider's handler sets the spin box back to the same value, which ends the chain.
 */
#include "audio_source_volume_dialog.h"

#include "MessageModel.h"
#include "RecordRanges.h"
#include "StyleSheetCache.h"
#include "TypedEntry.h"
#include "ui_audio_source_volume_dialog.h"

#include <cstddef>

namespace {
constexpr int Columns = 6;

uint8_t* volumeField(System& system, int column)
{
    // Columns are consecutive bytes, so column 2 is the byte two past HighVOL.
    return &system.HighVOL + column;
}
} // namespace

audio_source_volume_dialog::audio_source_volume_dialog(QFont& font, MessageModel* model,
                                                       QWidget* parent)
    : QDialog(parent), ui(new Ui::audio_source_volume_dialog), m_model(model), m_font(font)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("音源音量"));
    m_spinBoxes = {ui->spinBox_1, ui->spinBox_2, ui->spinBox_3,
                   ui->spinBox_4, ui->spinBox_5, ui->spinBox_6};
    m_sliders = {ui->verticalSlider_1, ui->verticalSlider_2, ui->verticalSlider_3,
                 ui->verticalSlider_4, ui->verticalSlider_5, ui->verticalSlider_6};
    // Filled before anything is connected: a field above 100 shows 100 and writes nothing.
    // A typed volume is written once, when the entry is done; the sliders stay live.
    System shown = RecordRanges::shown(m_model->m_systemData);
    for (int k = 0; k < Columns; ++k) {
        const RecordRanges::Bounds volume =
            RecordRanges::shownBounds(SystemData, offsetof(System, HighVOL) + size_t(k));
        m_spinBoxes[k]->setRange(volume.min, volume.max);
        m_sliders[k]->setRange(volume.min, volume.max);
        new TypedEntry(m_spinBoxes[k]);
        m_spinBoxes[k]->setFont(m_font);
        m_spinBoxes[k]->setValue(*volumeField(shown, k));
        m_sliders[k]->setValue(*volumeField(shown, k));
    }
    for (int k = 0; k < Columns; ++k) {
        connect(m_sliders[k], &QSlider::valueChanged, this,
                [this, k](int value) { onSourceVolumeChanged(k, value); });
        // A spin box only moves its slider; when the slider's value changes, the slider's handler
        // does the writing.
        connect(m_spinBoxes[k], QOverload<int>::of(&QSpinBox::valueChanged), m_sliders[k],
                &QSlider::setValue);
    }
}

audio_source_volume_dialog::~audio_source_volume_dialog()
{
    StyleSheetCache::forgetParts(this);
    delete ui;
}

void audio_source_volume_dialog::onSourceVolumeChanged(int column, int value)
{
    // Columns outside 0..5 are ignored, so volumeField never leaves the six bytes.
    if (column < 0 || column >= Columns)
        return;
    m_model->editSystem(SystemData3Block, [column, value](System& system) {
        *volumeField(system, column) = uint8_t(value);
    });
    // The value equals the one that triggered the write, so the spin box emits no further change
    // and the loop stops.
    m_spinBoxes[column]->setValue(value);
}
