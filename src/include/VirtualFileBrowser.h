#pragma once

#include <QModelIndex>
#include <QString>
#include <QTimer>
#include <QWidget>

class MessageModel;
class QListView;
class QProgressBar;
class QLabel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
struct LightData;

// The processor's music files: the folder list, or the files of one folder. A double click
// plays a file; while the processor plays, the browser follows its current file.
class VirtualFileBrowser : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FollowPauseMs = 1000;

    VirtualFileBrowser(MessageModel* model, QFont* iconFont, QWidget* parent = nullptr);

    // -1: the folder list; otherwise the files of the folder at that position.
    void showDirectory(int dirIndex);

    QStandardItemModel* m_itemModel = nullptr;
    QListView* m_listView = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_updateButton = nullptr;
    QPushButton* m_backButton = nullptr;
    int m_currentDir = -1;
    QString m_currentDirName;
    int m_currentFileId = 0;
    bool m_follow = true;
    QTimer m_followTimer;

signals:
    // The back button pressed while the folder list is shown.
    void sig_BackFromFolders();

public slots:
    void setCurrentIndex(int id);
    void onItemClicked(QModelIndex index);
    void onBackButtonClicked();
    void onUpdateButtonClicked();
    void onTimeout();

private:
    void BuildLayout(QFont* iconFont);
    void ConnectModel();
    void onLightData(const LightData* light);
    void onMusicDir(const QString& folder);
    void onMusicFile(int fileId, const QString& name, const QString& folder);
    void DiscardList();
    bool selectFile(int id);
    QStandardItem* makeRow(const QString& text, int id, bool isDir) const;

    MessageModel* m_model = nullptr;
};
