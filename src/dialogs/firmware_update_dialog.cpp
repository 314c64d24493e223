#include "firmware_update_dialog.h"

#include "FirmwareMessageModel.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"
#include "UsbThread.h"
#include "ui_firmware_update_dialog.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {
constexpr int SendIntervalMs = 20;
// An answer after End's acknowledge (a refusal, say) still fails the transfer: success is
// told this long after it.
constexpr int SettleMs = 250;
const char* const PathKey = "FirmwareFilePath";

QSettings* firmwareSettings(QObject* parent)
{
    return new QSettings(QStringLiteral("QMZ"), QStringLiteral("R210K"), parent);
}

struct UpdateBlocks
{
    ChannelId begin1, begin2, data, end;
};
constexpr UpdateBlocks DspBlocks{DspUpdateBegin1Block, DspUpdateBegin2Block, DspUpdateDataBlock,
                                 DspUpdateEndBlock};
constexpr UpdateBlocks ControllerBlocks{ContrUpdateBegin1Block, ContrUpdateBegin2Block,
                                        ContrUpdateDataBlock, ContrUpdateEndBlock};
} // namespace

firmware_update_dialog::firmware_update_dialog(MessageModel* model, bool* autoConnect,
                                               QWidget* parent)
    : QDialog(parent), ui(new Ui::firmware_update_dialog), m_model(model),
      m_autoConnectFlag(autoConnect)
{
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);
    setFixedSize(500, 260);
    ui->lineEdit->setText(firmwareSettings(this)->value(PathKey).toString());
    ui->fileButton->setText(tr("文件浏览"));
    ui->updateButton->setText(tr("更新"));
    ui->factorySettingButton->setText(tr("是"));
    ui->progressBar->setValue(0);
    m_firmwareModel = new FirmwareMessageModel(SendIntervalMs, this);
    m_updating = false;
    *m_autoConnectFlag = true;
    m_fileSize = 0;
    m_firmwareFile = new QFile(this);
    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(SettleMs);
    connect(m_settleTimer, &QTimer::timeout, this, [this] {
        if (transferAcknowledged())
            completeTransfer();
    });

    m_busyBox = new QMessageBox(QMessageBox::Question, tr("提示"), tr("正在更新固件,请等待!"),
                                QMessageBox::NoButton, this);
    m_busyBox->addButton(tr("确认"), QMessageBox::YesRole);

    connect(ui->fileButton, &QPushButton::pressed, this, &firmware_update_dialog::chooseFile);
    connect(ui->updateButton, &QPushButton::pressed, this, &firmware_update_dialog::startUpdate);
    connect(ui->factorySettingButton, &QPushButton::pressed, this,
            &firmware_update_dialog::factoryReset);
    connect(m_firmwareModel, &FirmwareMessageModel::sig_TaskProgress, this,
            &firmware_update_dialog::sig_TaskProgress, Qt::QueuedConnection);
    connect(m_firmwareModel, &FirmwareMessageModel::sig_UsbConnect, this,
            &firmware_update_dialog::slot_UsbConnect);
    connect(m_firmwareModel, &FirmwareMessageModel::sig_UsbDisconnect, this,
            &firmware_update_dialog::slot_UsbDisconnect);
    connect(
        m_firmwareModel, &FirmwareMessageModel::sig_SendTimeout, this,
        [this] { onTransferFailed(MessageSendingThread::FrameUnanswered); }, Qt::QueuedConnection);
    connect(m_firmwareModel, &FirmwareMessageModel::sig_TransferFailed, this,
            &firmware_update_dialog::onTransferFailed);
}

// A dialog destroyed mid-transfer still leaves the firmware link stopped and the main
// window free to connect.
firmware_update_dialog::~firmware_update_dialog()
{
    if (m_updating) {
        m_firmwareModel->stop();
        *m_autoConnectFlag = true;
    }
    delete ui;
}

bool firmware_update_dialog::showBusyIfUpdating()
{
    if (!m_updating)
        return false;
    m_busyBox->exec();
    return true;
}

void firmware_update_dialog::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::Question, tr("提示"), text, QMessageBox::NoButton, this);
    box.addButton(tr("确认"), QMessageBox::YesRole);
    box.exec();
}

// The toolkit's filter separates patterns by blanks. The caption's source text is kept as it
// stands; the catalogues spell it.
void firmware_update_dialog::chooseFile()
{
    if (showBusyIfUpdating())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("slect file"), QString(),
                                                      QStringLiteral("(*.contr *.dsp)"));
    if (path.isEmpty())
        return;
    ui->lineEdit->setText(path);
    firmwareSettings(this)->setValue(PathKey, path);
}

void firmware_update_dialog::startUpdate()
{
    if (showBusyIfUpdating())
        return;
    const QString path = ui->lineEdit->text();
    if (path.isEmpty())
        return;
    QList<QByteArray> chunks;
    if (!readImage(path, &chunks) || !confirmDevice())
        return;
    *m_autoConnectFlag = false;
    if (!stopMainLink()) {
        *m_autoConnectFlag = true;
        showMessage(tr("主连接未能断开,未开始更新!"));
        return;
    }
    if (!m_firmwareModel->start()) {
        *m_autoConnectFlag = true;
        showMessage(tr("设备连接失败!"));
        return;
    }
    m_updating = true;
    ui->progressBar->setValue(0);
    qDebug() << "连接成功";
    const bool dspImage =
        QFileInfo(path).suffix().compare(QLatin1String("dsp"), Qt::CaseInsensitive) == 0;
    if (!queueImage(chunks, dspImage))
        failTransfer(tr("固件数据未能全部发送,更新失败!"));
}

// The whole file is read and checked before anything is stopped.
bool firmware_update_dialog::readImage(const QString& path, QList<QByteArray>* chunks)
{
    const QFileInfo info(path);
    m_firmwareFile->setFileName(path);
    m_fileSize = 0;
    const QString suffix = info.suffix().toLower();
    QString refusal;
    if (!info.exists() || info.isDir())
        refusal = tr("文件打开失败,请检查路径是否正确？");
    else if (suffix != QLatin1String("dsp") && suffix != QLatin1String("contr"))
        refusal = tr("固件文件类型错误,请选择 .dsp 或 .contr 文件!");
    else if (info.size() == 0)
        refusal = tr("固件文件为空!");
    else if (info.size() > MaxFirmwareBytes)
        refusal = tr("固件文件过大!");
    if (refusal.isEmpty()) {
        m_fileSize = info.size();
        qDebug() << "File size is:" << m_fileSize << "bytes";
        if (!m_firmwareFile->open(QIODevice::ReadOnly)) {
            qWarning() << "Failed to open file";
            refusal = tr("文件打开失败,请检查路径是否正确？");
        }
    }
    if (!refusal.isEmpty()) {
        qWarning() << "firmware file refused:" << path;
        showMessage(refusal);
        return false;
    }
    // A file that grows while it is read is read no further than one chunk past its size.
    qint64 total = 0;
    while (total <= m_fileSize) {
        const QByteArray chunk = readNextChunk(*m_firmwareFile, ChunkBytes);
        if (chunk.isEmpty())
            break;
        total += chunk.size();
        chunks->append(chunk);
    }
    m_firmwareFile->close();
    if (total != m_fileSize) {
        qWarning() << "firmware file read short:" << total << "of" << m_fileSize;
        showMessage(tr("固件文件读取不完整!"));
        return false;
    }
    return true;
}

QByteArray firmware_update_dialog::readNextChunk(QFile& file, qint64 maxSize)
{
    if (!file.isOpen()) {
        qWarning() << "File is not open";
        return QByteArray();
    }
    const QByteArray bytes = file.read(maxSize);
    if (bytes.isEmpty() && file.atEnd())
        qDebug() << "End of file reached";
    return bytes;
}

// A device the main link did not identify in this connection is flashed only on request.
bool firmware_update_dialog::confirmDevice()
{
    const bool identified = m_model->m_running && m_model->m_usbThread->linkState() == 0 &&
                            m_model->m_mcuVersion.contains(m_model->m_deviceId);
    if (identified)
        return true;
    const QString reported = m_model->m_mcuVersion.isEmpty() ? tr("无") : m_model->m_mcuVersion;
    qWarning() << "firmware update for an unidentified device:" << reported;
    QMessageBox box(QMessageBox::Question, tr("提示"),
                    tr("设备未通过识别(设备报告: %1),仍要更新固件吗?").arg(reported),
                    QMessageBox::NoButton, this);
    QAbstractButton* yes = box.addButton(tr("是"), QMessageBox::YesRole);
    box.addButton(tr("否"), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

// The main link's threads are joined and its handle closed before the firmware link opens
// the device; a sending thread left by a failed start is joined too.
bool firmware_update_dialog::stopMainLink()
{
    m_model->stop();
    if (!m_model->m_running)
        m_model->m_sendingThread->stopWork();
    return !m_model->m_running && !m_model->m_usbThread->isRunning() &&
           !m_model->m_sendingThread->isRunning() && m_model->m_usbThread->linkState() == 1;
}

// The whole transfer is queued at once, so the bar counts against all of it from the first
// answer on.
bool firmware_update_dialog::queueImage(const QList<QByteArray>& chunks, bool dspImage)
{
    const UpdateBlocks& blocks = dspImage ? DspBlocks : ControllerBlocks;
    QList<FirmwareMessageModel::BlockWrite> writes{{blocks.begin1, {}}, {blocks.begin2, {}}};
    qint64 dataBytes = 0;
    for (const QByteArray& chunk : chunks) {
        writes.append({blocks.data, chunk});
        dataBytes += chunk.size();
    }
    writes.append({blocks.end, {}});
    m_expectedFrames = writes.size();
    m_queuedFrames = 0;
    m_queuedDataBytes = 0;
    if (!m_firmwareModel->WriteSystemData(writes))
        return false;
    m_queuedFrames = writes.size();
    m_queuedDataBytes = dataBytes;
    return true;
}

// Frames leave the firmware link's queue only by their acknowledge: a failed frame halts
// the link with the frame still at the head, and stopping clears the running flag. An answer
// out of step fails it with the queue perhaps empty.
bool firmware_update_dialog::transferAcknowledged() const
{
    return m_updating && m_firmwareModel->isRunning() &&
           !m_firmwareModel->m_sendingThread->failed() && m_firmwareModel->m_queue.isEmpty() &&
           m_queuedFrames == m_expectedFrames && m_queuedDataBytes == m_fileSize;
}

void firmware_update_dialog::sig_TaskProgress(int val)
{
    if (!m_updating)
        return;
    const qint64 total = m_fileSize / ChunkBytes;
    if (total > 0) {
        const int percent = int(double(total - val) / double(total) * 100.0);
        if (percent >= 0 && percent <= 100)
            ui->progressBar->setValue(percent);
    }
    if (val == 0 && transferAcknowledged())
        m_settleTimer->start();
}

void firmware_update_dialog::completeTransfer()
{
    m_updating = false;
    m_settleTimer->stop();
    ui->progressBar->setValue(100);
    m_firmwareModel->stop();
    *m_autoConnectFlag = true;
    qDebug() << "firmware update acknowledged:" << m_queuedFrames << "frames," << m_fileSize
             << "bytes";
    showMessage(tr("固件更新完毕!"));
}

// The link is stopped (its queue cleared) before the message; the main window may connect
// again only afterwards.
void firmware_update_dialog::failTransfer(const QString& message)
{
    m_updating = false;
    m_settleTimer->stop();
    m_firmwareModel->stop();
    qWarning() << "firmware update failed:" << message;
    showMessage(message);
    *m_autoConnectFlag = true;
}

// The time-out text is shown in Chinese in every language.
void firmware_update_dialog::onTransferFailed(int reason)
{
    if (!m_updating)
        return;
    switch (reason) {
    case MessageSendingThread::FrameUnanswered:
        failTransfer(QStringLiteral("更新超时请重试!"));
        break;
    case MessageSendingThread::FrameRefused:
        failTransfer(tr("设备拒绝了固件数据,更新失败!"));
        break;
    case MessageSendingThread::FrameOutOfStep:
        failTransfer(tr("设备应答与发送的数据不符,固件更新失败!"));
        break;
    default:
        failTransfer(tr("固件数据写入失败,更新失败!"));
        break;
    }
}

// A loss after End's acknowledge is the processor restarting with its new firmware: no
// answer can come any more, so success is told at once.
void firmware_update_dialog::slot_UsbDisconnect()
{
    qDebug() << " firmware_UsbDisconnect";
    if (!m_updating)
        return;
    if (transferAcknowledged())
        completeTransfer();
    else
        failTransfer(tr("设备连接已断开,固件更新失败!"));
}

void firmware_update_dialog::slot_UsbConnect()
{
    qDebug() << " firmware_UsbConnect";
}

void firmware_update_dialog::factoryReset()
{
    if (showBusyIfUpdating())
        return;
    QMessageBox box(QMessageBox::Question, tr("提示"), tr("是否恢复出厂设置?"),
                    QMessageBox::NoButton, this);
    box.addButton(tr("是"), QMessageBox::YesRole);
    QAbstractButton* no = box.addButton(tr("否"), QMessageBox::NoRole);
    box.exec();
    if (box.clickedButton() == no)
        return;
    if (!m_model->m_running) {
        showMessage(tr("设备未连接!"));
        return;
    }
    m_model->FactoryReset();
    emit sig_FactoryResetQueued();
}

void firmware_update_dialog::closeEvent(QCloseEvent* event)
{
    if (m_updating) {
        event->ignore();
        m_busyBox->exec();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape, accept and reject all end here; none ends the dialog while a transfer runs.
void firmware_update_dialog::done(int result)
{
    if (showBusyIfUpdating())
        return;
    QDialog::done(result);
}
