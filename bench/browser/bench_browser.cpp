// Median time of the music browser over a cached list of 10,000 files in 100 folders:
// opening a folder by a double click, and following a status record to a file of another
// folder (a status record arrives about every 60 ms).
#include "MessageModel.h"
#include "VirtualFileBrowser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardItemModel>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kRuns = 300;

QJsonObject cachedList()
{
    QJsonObject folders;
    int id = 1;
    for (int f = 0; f < kFolders; ++f) {
        QJsonArray files;
        for (int n = 0; n < kFilesPerFolder; ++n, ++id)
            files.append(
                QJsonObject{{QStringLiteral("FileID"), id},
                            {QStringLiteral("FileName"),
                             QStringLiteral("track %1 of a long album title.mp3").arg(id)}});
        folders.insert(QStringLiteral("Folder %1").arg(f, 3, 10, QLatin1Char('0')), files);
    }
    return QJsonObject{{QStringLiteral("TotalID"), id - 1}, {QStringLiteral("Files"), folders}};
}

double medianMs(const std::function<void(int)>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return times[kRuns / 2];
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    MessageModel model(QStringLiteral("DSP-ZQV-12-V1.0."));
    model.m_iniJson = cachedList();
    model.m_fileCursor = kFolders * kFilesPerFolder;
    model.m_fileListComplete = true;
    VirtualFileBrowser browser(&model, nullptr);
    browser.show();

    const double open = medianMs([&browser](int i) {
        browser.showDirectory(-1);
        browser.onItemClicked(browser.m_itemModel->index((i * 37) % kFolders, 0));
    });
    const double follow = medianMs([&model](int i) {
        // Each record names a file in a folder other than the shown one, deep in the list.
        model.m_lightData.currentFileId =
            uint16_t(((i * 37 + 50) % kFolders) * kFilesPerFolder + 77);
        emit model.Sig_LightDataValueChange(&model.m_lightData);
    });
    std::printf("browser over %d files in %d folders, median of %d runs:\n",
                kFolders * kFilesPerFolder, kFolders, kRuns);
    std::printf("  open a folder:            %.3f ms\n", open);
    std::printf("  follow to another folder: %.3f ms\n", follow);
    return 0;
}
