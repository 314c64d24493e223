#pragma once

#include <QDialog>
#include <QFont>

class MessageModel;
namespace Ui {
class custom_audio_source_dialog;
}

// Which of seven sources are enabled: bits 0..6 of Sourbit, written as system block 151.
class custom_audio_source_dialog : public QDialog
{
    Q_OBJECT

public:
    custom_audio_source_dialog(QFont& font, MessageModel* model, QWidget* parent = nullptr);
    ~custom_audio_source_dialog() override;

    void onSourceEnabledToggled(int bit, bool checked);

    Ui::custom_audio_source_dialog* ui = nullptr;
    MessageModel* m_model;
    QFont m_font;
};
