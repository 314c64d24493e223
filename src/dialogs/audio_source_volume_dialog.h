#pragma once

#include <QDialog>
#include <QFont>
#include <QList>

class MessageModel;
class QSlider;
class QSpinBox;
namespace Ui {
class audio_source_volume_dialog;
}

// The volume of each of six sources, 0..100, written as system block 146.
class audio_source_volume_dialog : public QDialog
{
    Q_OBJECT

public:
    audio_source_volume_dialog(QFont& font, MessageModel* model, QWidget* parent = nullptr);
    ~audio_source_volume_dialog() override;

    // Column 0..5 of the six source volumes took value.
    void onSourceVolumeChanged(int column, int value);

    Ui::audio_source_volume_dialog* ui = nullptr;
    MessageModel* m_model;
    QFont m_font;

private:
    QList<QSpinBox*> m_spinBoxes;
    QList<QSlider*> m_sliders;
};
