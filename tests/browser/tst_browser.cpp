/*
 * Drives VirtualFileBrowser against an emulated processor reached through the link fixture,
 * holding five music files in three folders. init resets the emulated device, deletes the ini.json
 * cache and builds a fresh MessageModel and browser; connectAndWalk connects the model and waits
 * until the whole file list has been read. The tests then call the browser's slots directly and
 * inspect its item model, progress bar and current folder and file. They cover folder sorting, the
 * play command, following the processor's status, the update question, and the sliding sidebar's
 * layout and back button.
 */
#include "DeviceSteps.h"
#include "FileData.h"
#include "LinkFixture.h"
#include "MessageModel.h"
#include "SlidingSidebar.h"
#include "VirtualFileBrowser.h"

#include <QFile>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using steps::device;

namespace {
// Reported by the processor in FileID order, so the folders come out of name order.
const QVector<emu::MusicFile> kFiles = {
    {1, QStringLiteral("Bravo"), QStringLiteral("b1.mp3")},
    {2, QStringLiteral("Alpha"), QStringLiteral("a1.mp3")},
    {3, QStringLiteral("Charlie"), QStringLiteral("c1.mp3")},
    {4, QStringLiteral("Alpha"), QStringLiteral("a2.mp3")},
    {5, QStringLiteral("Bravo"), QStringLiteral("b2.mp3")},
};

QStringList rowTexts(const VirtualFileBrowser& browser)
{
    QStringList texts;
    // Reads only top-level rows: the folder names, or the file names inside the open folder.
    for (int row = 0; row < browser.m_itemModel->rowCount(); ++row)
        texts << browser.m_itemModel->item(row)->text();
    return texts;
}

int selectedId(const VirtualFileBrowser& browser)
{
    // Each row keeps its FileData under Qt::UserRole; the id of the current row is returned.
    return browser.m_listView->currentIndex().data(Qt::UserRole).value<FileData>().id;
}

// Answers the next question box with the button of that text.
void answerNextBox(const QString& buttonText)
{
    // Armed before the call that opens the box; if no button text matches, the box is closed
    // instead.
    steps::whenModal("QMessageBox", [buttonText](QWidget* box) {
        for (QAbstractButton* button : static_cast<QMessageBox*>(box)->buttons()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        box->close();
    });
}
} // namespace

class tst_Browser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptyWithoutCacheOrDevice();
    void walkKeepsFoldersSorted();
    void playAndFollow();
    void progressWithoutTotal();
    void updateDeclinedAndAccepted();
    void backButtonAndSidebar();

private:
    void connectAndWalk();

    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<VirtualFileBrowser> m_browser;
};

void tst_Browser::init()
{
    device().reset();
    // Removing the cache makes each test start with no stored file list.
    QFile::remove(QStringLiteral("ini.json"));
    device().setMusicFiles(kFiles);
    m_model = std::make_unique<MessageModel>(QStringLiteral("DSP-ZQV-12-V1.0."));
    m_browser = std::make_unique<VirtualFileBrowser>(m_model.get(), nullptr);
    m_browser->show();
}

void tst_Browser::cleanup()
{
    // Pending modal answers are cancelled first, and the browser is destroyed before the model it
    // was given.
    steps::cancelPending();
    m_browser.reset();
    m_model.reset();
}

void tst_Browser::connectAndWalk()
{
    QVERIFY(linktest::connectModel(*m_model));
    // Up to ten seconds for the model to read every file entry from the emulated device.
    QTRY_VERIFY_WITH_TIMEOUT(m_model->m_fileListComplete, 10000);
    QTest::qWait(100);
}

void tst_Browser::emptyWithoutCacheOrDevice()
{
    // No device and no cache: nothing listed, and the bar shown at zero.
    QCOMPARE(m_browser->m_itemModel->rowCount(), 0);
    QCOMPARE(m_browser->m_progressBar->value(), 0);
    QVERIFY(m_browser->m_progressBar->isVisible());
    QCOMPARE(m_browser->m_progressBar->objectName(), QStringLiteral("MusicProgressBar"));
}

void tst_Browser::walkKeepsFoldersSorted()
{
    connectAndWalk();
    // Folders arrive as Bravo, Alpha, Charlie but are listed by name.
    QCOMPARE(rowTexts(*m_browser), (QStringList{"Alpha", "Bravo", "Charlie"}));
    QVERIFY(!m_browser->m_progressBar->isVisible());
    // The finished walk writes the cache file.
    QVERIFY(QFile::exists(QStringLiteral("ini.json")));

    // Row 0 is Alpha; opening it lists a1 and a2, and a2 keeps its FileID 4.
    m_browser->onItemClicked(m_browser->m_itemModel->index(0, 0));
    QCOMPARE(rowTexts(*m_browser), (QStringList{"a1.mp3", "a2.mp3"}));
    QCOMPARE(m_browser->m_currentDirName, QStringLiteral("Alpha"));
    const FileData data = m_browser->m_itemModel->index(1, 0).data(Qt::UserRole).value<FileData>();
    QCOMPARE(data.id, 4);
    QVERIFY(!data.isDir);
}

void tst_Browser::playAndFollow()
{
    emu::Status status;
    // File 5 is b2.mp3 in Bravo.
    status.currentFileId = 5;
    status.playState = 1;
    device().setStatus(status);
    connectAndWalk();
    // Following the processor: its current file's folder is shown and the file selected.
    QTRY_COMPARE(m_browser->m_currentFileId, 5);
    QCOMPARE(m_browser->m_currentDirName, QStringLiteral("Bravo"));
    QCOMPARE(selectedId(*m_browser), 5);

    // A double click on a1 in Alpha plays it: one player frame.
    m_browser->onBackButtonClicked();
    m_browser->onItemClicked(m_browser->m_itemModel->index(0, 0));
    // Clearing the log just before the click leaves only the play frame, whose address and payload
    // are compared as hex text.
    device().clearLog();
    m_browser->onItemClicked(m_browser->m_itemModel->index(0, 0));
    QVERIFY(steps::waitForRequests(1));
    const QByteArray frame = steps::requests().first();
    QCOMPARE(steps::addressOf(frame), QByteArray("b3 4 98 0"));
    QCOMPARE(steps::payloadOf(frame).toHex(' '), QByteArray("a1 02 00 00 00 00 00 00 00 00 00 00"));
    QCOMPARE(device().lastPlayerCommand().left(3), QByteArray::fromHex("a10200"));

    // The processor still names the old file for a while: the browser stays for a second.
    device().setStatus(status);
    // The status again names file 5: after 500 ms the browser still shows a1 (id 2) in Alpha, and
    // within two more seconds it returns to file 5 in Bravo.
    QTest::qWait(500);
    QCOMPARE(m_browser->m_currentFileId, 2);
    QCOMPARE(m_browser->m_currentDirName, QStringLiteral("Alpha"));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->m_currentFileId, 5, 2000);
    QCOMPARE(m_browser->m_currentDirName, QStringLiteral("Bravo"));
}

void tst_Browser::progressWithoutTotal()
{
    // A zero total leaves the bar at 40; with a total of 8 the same file sets it to 37, below its
    // earlier value.
    m_browser->m_progressBar->setValue(40);
    m_model->m_lightData.totalFiles = 0;
    emit m_model->sig_MusicFileUpdate(3, QStringLiteral("c1.mp3"), QStringLiteral("Charlie"));
    QCOMPARE(m_browser->m_progressBar->value(), 40);
    m_model->m_lightData.totalFiles = 8;
    emit m_model->sig_MusicFileUpdate(3, QStringLiteral("c1.mp3"), QStringLiteral("Charlie"));
    QCOMPARE(m_browser->m_progressBar->value(), 37);
}

void tst_Browser::updateDeclinedAndAccepted()
{
    connectAndWalk();
    // Declining keeps the cache file, the three folders and the complete flag.
    answerNextBox(QStringLiteral("取消"));
    m_browser->onUpdateButtonClicked();
    QVERIFY(QFile::exists(QStringLiteral("ini.json")));
    QCOMPARE(m_browser->m_itemModel->rowCount(), 3);
    QVERIFY(m_model->m_fileListComplete);

    linktest::quietPolls(*m_model);
    answerNextBox(QStringLiteral("确认"));
    // Accepting deletes the cache, empties the list and restarts the model's walk at file cursor 1
    // with the bar at zero.
    m_browser->onUpdateButtonClicked();
    QVERIFY(!QFile::exists(QStringLiteral("ini.json")));
    QCOMPARE(m_browser->m_itemModel->rowCount(), 0);
    QVERIFY(m_model->m_iniJson.isEmpty());
    QVERIFY(!m_model->m_fileListComplete);
    QCOMPARE(int(m_model->m_fileCursor), 1);
    QCOMPARE(m_browser->m_progressBar->value(), 0);
}

void tst_Browser::backButtonAndSidebar()
{
    QWidget window;
    window.resize(1200, 740);
    // The body starts at y 100 and is 560 high; the stretch pushes the 200-high strips to its
    // bottom, leaving 360 above them.
    auto* body = new QWidget(&window);
    body->setGeometry(0, 100, 1200, 560);
    auto* strips = new QWidget(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(strips);
    strips->setFixedHeight(200);
    SlidingSidebar sidebar(body, strips, m_model.get(), nullptr, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    connectAndWalk();

    sidebar.slideIn();
    QVERIFY(sidebar.isShown());
    // The panel covers the body above the strips.
    QCOMPARE(sidebar.panelTop(), 100);
    QCOMPARE(sidebar.panelHeight(), 360);
    // Window width 1200 minus panel width 300 minus a 20 margin gives x 880, with top 100 and
    // height 360.
    QTRY_COMPARE(sidebar.geometry(), QRect(1200 - 300 - 20, 100, 300, 360));

    VirtualFileBrowser* browser = sidebar.m_browser;
    browser->onItemClicked(browser->m_itemModel->index(2, 0));
    QCOMPARE(rowTexts(*browser), QStringList{"c1.mp3"});
    // The first back click leaves the Charlie folder for the folder list; with the list already
    // shown, a second click hides the sidebar, which slides to x 1200, the window's right edge.
    emit browser->m_backButton->clicked();
    QCOMPARE(rowTexts(*browser), (QStringList{"Alpha", "Bravo", "Charlie"}));
    QVERIFY(sidebar.isShown());
    emit browser->m_backButton->clicked();
    QVERIFY(!sidebar.isShown());
    QTRY_COMPARE(sidebar.geometry().x(), 1200);
}

QTEST_MAIN(tst_Browser)
#include "tst_browser.moc"
