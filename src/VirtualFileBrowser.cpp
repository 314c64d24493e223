/*
 * Shows the model's music folders and files in two levels, read from the model's JSON under Files,
 * which maps each folder name to an array of entries with FileName and FileID. m_currentDir is -1
 * at the folder level; otherwise it is the folder's position in key order. A double-clicked file
 * is sent to the player as a command. The list follows the file the device reports as current,
 * except during a pause after a click. Live folder and file reports from the model add rows, and
 * the progress bar hides itself at exactly 100.
 */
#include "VirtualFileBrowser.h"

#include "FileData.h"
#include "MessageModel.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
const char* const kCacheFile = "ini.json";
const QString kFiles = QStringLiteral("Files");
constexpr uint8_t kPlayFileCommand = 0xA1;
constexpr int kPlayerCommandSize = 12;
constexpr int kIconSize = 28;

QJsonObject foldersOf(const MessageModel* model)
{
    return model->m_iniJson.value(kFiles).toObject();
}

// Progress in percent of fileId among total files; -1 when there is no total.
int percentOf(int fileId, int total)
{
    if (total <= 0)
        return -1;
    // Example: file 50 of 200 gives 25. The result is clamped to the range 0 to 100.
    return qBound(0, int(double(fileId) / double(total) * 100.0), 100);
}
} // namespace

VirtualFileBrowser::VirtualFileBrowser(MessageModel* model, QFont* iconFont, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setAttribute(Qt::WA_StyledBackground);
    qRegisterMetaType<FileData>("FileData");
    m_followTimer.setSingleShot(true);
    connect(&m_followTimer, &QTimer::timeout, this, &VirtualFileBrowser::onTimeout);

    m_itemModel = new QStandardItemModel(this);
    m_listView = new QListView(this);
    m_listView->setModel(m_itemModel);
    m_listView->setIconSize(QSize(kIconSize, kIconSize));
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("MusicProgressBar"));
    m_progressBar->setMaximumHeight(12);
    m_progressBar->setValue(0);
    m_progressBar->setFormat(tr("文件加载 %p%"));
    connect(m_progressBar, &QProgressBar::valueChanged, this,
            [this](int value) { m_progressBar->setVisible(value != 100); });
    // The cursor check keeps the division below away from zero. Example: TotalID 40 with cursor 80
    // gives 50.
    if (m_model->m_iniJson.contains(QStringLiteral("TotalID")) && m_model->m_fileCursor != 0) {
        const double total = m_model->m_iniJson.value(QStringLiteral("TotalID")).toDouble();
        m_progressBar->setValue(qBound(0, int(total / m_model->m_fileCursor * 100.0), 100));
    }

    connect(m_listView, &QListView::doubleClicked, this, &VirtualFileBrowser::onItemClicked);
    BuildLayout(iconFont);
    ConnectModel();
    showDirectory(-1);
}

void VirtualFileBrowser::BuildLayout(QFont* iconFont)
{
    m_titleLabel = new QLabel(tr("文件浏览"), this);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(14);
    titleFont.setWeight(QFont::Normal);
    m_titleLabel->setFont(titleFont);

    QFont glyphFont = iconFont != nullptr ? *iconFont : font();
    glyphFont.setPixelSize(kIconSize);
    m_updateButton = new QPushButton(QString(QChar(0xE7CB)), this);
    m_backButton = new QPushButton(QString(QChar(0xE61A)), this);
    for (QPushButton* button : {m_updateButton, m_backButton})
        button->setFont(glyphFont);
    connect(m_backButton, &QPushButton::clicked, this, &VirtualFileBrowser::onBackButtonClicked);
    connect(m_updateButton, &QPushButton::clicked, this,
            &VirtualFileBrowser::onUpdateButtonClicked);

    auto* titleRow = new QWidget(this);
    titleRow->setObjectName(QStringLiteral("VirtualTitle"));
    titleRow->setMaximumHeight(30);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addStretch();
    titleLayout->addWidget(m_updateButton);
    titleLayout->addWidget(m_backButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleRow);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_listView);
}

void VirtualFileBrowser::ConnectModel()
{
    connect(m_model, &MessageModel::sig_StartReadingSongs, this, &VirtualFileBrowser::DiscardList);
    connect(m_model, &MessageModel::Sig_LightDataValueChange, this,
            &VirtualFileBrowser::onLightData);
    connect(m_model, &MessageModel::sig_MusicDirUpdate, this, &VirtualFileBrowser::onMusicDir);
    connect(m_model, &MessageModel::sig_MusicFileUpdate, this, &VirtualFileBrowser::onMusicFile);
}

QStandardItem* VirtualFileBrowser::makeRow(const QString& text, int id, bool isDir) const
{
    static const QIcon folderIcon(QStringLiteral(":Picture/file.png"));
    static const QIcon fileIcon(QStringLiteral(":Picture/file2.png"));
    static const QFont rowFont(QStringLiteral("YaHei"), 12, 25);
    auto* item = new QStandardItem(isDir ? folderIcon : fileIcon, text);
    // Folders carry id -1. The FileData in UserRole is what clicks, selection and the file checks
    // read back.
    item->setData(QVariant::fromValue(FileData{id, isDir}), Qt::UserRole);
    item->setEditable(false);
    item->setFont(rowFont);
    return item;
}

void VirtualFileBrowser::showDirectory(int dirIndex)
{
    // The list empties and m_currentDir changes before any check, so a missing Files key or a bad
    // index leaves an empty list.
    m_itemModel->clear();
    m_currentDir = dirIndex;
    if (!m_model->m_iniJson.contains(kFiles))
        return;
    const QJsonObject folders = foldersOf(m_model);
    if (dirIndex == -1) {
        for (auto it = folders.constBegin(); it != folders.constEnd(); ++it)
            m_itemModel->appendRow(makeRow(it.key(), -1, true));
        return;
    }
    if (dirIndex < 0 || dirIndex >= folders.size())
        return;
    // QJsonObject keeps its keys sorted, so a position counts in that order, the same order the
    // folder rows were listed in.
    const auto folder = folders.constBegin() + dirIndex;
    // The shown folder, so that live entries of it land here.
    m_currentDirName = folder.key();
    for (const QJsonValue& entry : folder.value().toArray()) {
        const QJsonObject file = entry.toObject();
        m_itemModel->appendRow(makeRow(file.value(QStringLiteral("FileName")).toString(),
                                       file.value(QStringLiteral("FileID")).toInt(0), false));
    }
}

void VirtualFileBrowser::onItemClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    const FileData data = index.data(Qt::UserRole).value<FileData>();
    if (data.isDir) {
        m_currentDirName = index.data(Qt::DisplayRole).toString();
        // The row works as the folder's position because folder rows keep the key order.
        showDirectory(index.row());
        return;
    }
    m_currentFileId = data.id;
    // Following the device pauses for FollowPauseMs, so device reports that arrive during the
    // pause do not move the selection away from the clicked file.
    m_follow = false;
    m_followTimer.start(FollowPauseMs);
    uint8_t command[kPlayerCommandSize] = {};
    command[0] = kPlayFileCommand;
    // The id goes low byte first: id 300 gives 0x2C, then 0x01.
    command[1] = uint8_t(data.id & 0xFF);
    command[2] = uint8_t((data.id >> 8) & 0xFF);
    m_model->SendPlayerCommand(PlayerCommandBlock, command);
}

void VirtualFileBrowser::onTimeout()
{
    m_follow = true;
}

void VirtualFileBrowser::onBackButtonClicked()
{
    // At the folder level, Back leaves the browser; inside a folder, it returns to the folder
    // list.
    if (m_currentDir == -1)
        emit sig_BackFromFolders();
    showDirectory(-1);
}

bool VirtualFileBrowser::selectFile(int id)
{
    // Only the file rows of the shown folder are searched; returns false when the id is not among
    // them.
    for (int row = 0; row < m_itemModel->rowCount(); ++row) {
        const QModelIndex index = m_itemModel->index(row, 0);
        const FileData data = index.data(Qt::UserRole).value<FileData>();
        if (!data.isDir && data.id == id) {
            m_listView->setCurrentIndex(index);
            m_currentFileId = id;
            return true;
        }
    }
    return false;
}

void VirtualFileBrowser::setCurrentIndex(int id)
{
    // -1 means no folder holds the id, and the list stays as it is.
    const int dirIndex = m_model->find_DirIndex_by_id(id);
    if (dirIndex == -1)
        return;
    showDirectory(dirIndex);
    selectFile(id);
}

void VirtualFileBrowser::onLightData(const LightData* light)
{
    if (m_model->m_fileListComplete)
        m_progressBar->setValue(100);
    const int id = light->currentFileId;
    // Only a change of file moves the list, and not during the pause after a click.
    if (id != m_currentFileId && m_follow)
        setCurrentIndex(id);
}

void VirtualFileBrowser::onMusicDir(const QString& folder)
{
    // Inside a folder the new folder row does not belong. The folder list is rebuilt from the JSON
    // when it is shown again.
    if (m_currentDir != -1)
        return;
    // Rows keep the order of the folders, which is the order a double click opens by.
    const QStringList names = foldersOf(m_model).keys();
    const int position = names.indexOf(folder);
    // A folder not yet in the JSON goes to the end.
    m_itemModel->insertRow(position < 0 ? m_itemModel->rowCount() : position,
                           makeRow(folder, -1, true));
}

void VirtualFileBrowser::onMusicFile(int fileId, const QString& name, const QString& folder)
{
    // A file is added to the rows only when its folder is the one shown; progress updates either
    // way.
    if (m_currentDir != -1 && folder == m_currentDirName)
        m_itemModel->appendRow(makeRow(name, fileId, false));
    const int percent = percentOf(fileId, m_model->m_lightData.totalFiles);
    if (percent >= 0)
        m_progressBar->setValue(percent);
}

void VirtualFileBrowser::DiscardList()
{
    // Runs when the model starts reading songs again. It removes the cache file, empties the JSON,
    // resets the browser to an empty folder level and sets the cursor to 1.
    QFile cache(QString::fromLatin1(kCacheFile));
    if (!cache.exists())
        qDebug() << "File does not exist.";
    else if (cache.remove())
        qDebug() << "File removed successfully.";
    else
        qWarning() << "Failed to remove file:" << cache.errorString();
    m_model->m_iniJson = QJsonObject();
    m_currentDir = -1;
    m_currentDirName.clear();
    m_itemModel->clear();
    m_model->m_fileCursor = 1;
    m_progressBar->setValue(0);
}

void VirtualFileBrowser::onUpdateButtonClicked()
{
    QMessageBox box(QMessageBox::Question, tr("提示"), tr("是否更新歌曲列表?"));
    QPushButton* yes = box.addButton(tr("确认"), QMessageBox::YesRole);
    box.addButton(tr("取消"), QMessageBox::NoRole);
    box.exec();
    if (box.clickedButton() != yes)
        return;
    DiscardList();
    // Cleared after the list is discarded. The progress bar, which DiscardList sets to 0, is then
    // not set to 100 by light data until the model reports the list complete again.
    m_model->m_fileListComplete = false;
}
