#pragma once

#include <QDialog>

namespace Ui {
class reset_dialog;
}

// Asks whether the speaker types of all outputs are set to their defaults or cleared; only
// emits the choice.
class reset_dialog : public QDialog
{
    Q_OBJECT

public:
    explicit reset_dialog(QWidget* parent = nullptr);
    ~reset_dialog() override;

signals:
    void sig_channelTypeDefault();
    void sig_clearChannelType();

private:
    Ui::reset_dialog* ui;
};
