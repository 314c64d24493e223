#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

class MessageModel;
class amp_dialog;
struct System;

namespace Ui {
class advanced_dialog;
}

// Auxiliary source, main source attenuation, noise gate, automatic Bluetooth, shutdown delay
// and the built-in amplifier switch; every edit is stored and written as its block at once.
class advanced_dialog : public QDialog
{
    Q_OBJECT

public:
    advanced_dialog(QFont& font1, QFont& font2, MessageModel* model, QWidget* parent = nullptr);
    ~advanced_dialog() override;

    Ui::advanced_dialog* ui = nullptr;
    amp_dialog* m_ampDialog = nullptr;

public slots:
    void slot_comboBoxCurrentIndexChanged(int index);
    void slot_passwordTrue(QString text = QString());

private:
    void FillAndConnect();
    void onMainAttenuationChanged(int value);
    void onNoiseGateChanged(int index);
    void onAutoBluetoothToggled(bool checked);
    void onShutdownDelayChanged(int value);
    void onAmpButtonClicked();
    void toggleAmplifier();
    void updateAmpState();

    MessageModel* m_model = nullptr;
    QFont m_font1;
    QFont m_font2;
};
