#pragma once

#include <QDialog>
#include <QFont>

class MessageModel;
namespace Ui {
class default_audio_source_dialog;
}

// The source the processor selects at power-on, Bootsource, written as system block 151.
class default_audio_source_dialog : public QDialog
{
    Q_OBJECT

public:
    default_audio_source_dialog(QFont& font, MessageModel* model, QWidget* parent = nullptr);
    ~default_audio_source_dialog() override;

    Ui::default_audio_source_dialog* ui = nullptr;
    MessageModel* m_model;
    QFont m_font;

public slots:
    void onComboBoxCurrentIndexChanged(int index);
};
