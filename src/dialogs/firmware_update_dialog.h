#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

class FirmwareMessageModel;
class MessageModel;
class QCloseEvent;
class QFile;
class QMessageBox;
class QTimer;

namespace Ui {
class firmware_update_dialog;
}

// Sends a firmware file to the processor over a link of its own and offers the factory
// reset. The main link is stopped for the transfer; the main window's automatic connection
// stays off until the firmware link has stopped. Success is reported only when the device
// acknowledged every frame of the image in order, End last, and no answer out of step
// followed.
class firmware_update_dialog : public QDialog
{
    Q_OBJECT

public:
    firmware_update_dialog(MessageModel* model, bool* autoConnect, QWidget* parent = nullptr);
    ~firmware_update_dialog() override;

    // The next bytes of the file, at most maxSize.
    virtual QByteArray readNextChunk(QFile& file, qint64 maxSize);

    // Largest file taken as firmware: far beyond any image the processor holds.
    static constexpr qint64 MaxFirmwareBytes = 4 * 1024 * 1024;
    static constexpr int ChunkBytes = 48;

    bool updating() const { return m_updating; }
    QMessageBox* busyBox() const { return m_busyBox; }

signals:
    // The factory reset is queued; the full read-out is to follow it.
    void sig_FactoryResetQueued();

public slots:
    void sig_TaskProgress(int val);
    void slot_UsbConnect();
    void slot_UsbDisconnect();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void chooseFile();
    void startUpdate();
    void factoryReset();
    bool showBusyIfUpdating();
    bool readImage(const QString& path, QList<QByteArray>* chunks);
    bool confirmDevice();
    bool stopMainLink();
    bool queueImage(const QList<QByteArray>& chunks, bool dspImage);
    bool transferAcknowledged() const;
    void completeTransfer();
    void failTransfer(const QString& message);
    void onTransferFailed(int reason);
    void showMessage(const QString& text);

    Ui::firmware_update_dialog* ui;
    MessageModel* m_model;
    bool* m_autoConnectFlag;
    FirmwareMessageModel* m_firmwareModel;
    bool m_updating = false;
    qint64 m_fileSize = 0;
    QFile* m_firmwareFile;
    QMessageBox* m_busyBox;
    QTimer* m_settleTimer;
    int m_expectedFrames = 0;
    int m_queuedFrames = 0;
    qint64 m_queuedDataBytes = 0;
};
