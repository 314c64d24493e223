// Time of a 128 KiB image (2,731 data frames, 2,734 frames) through the firmware link with
// its 20 ms send interval, beside the floor its pacing allows, and the median time per frame
// beyond the pause.
#include "EmulatedProcessor.h"
#include "FirmwareMessageModel.h"
#include "MessageSendingThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int ImageBytes = 128 * 1024;
constexpr int ChunkBytes = 48;
constexpr int IntervalMs = 20;

emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

struct Run
{
    bool complete = false;
    int frames = 0;
    double seconds = 0;
    double medianOverheadMs = 0;
    int reportsWritten = 0;
    int reportsRead = 0;
};

// Queues the whole image and waits for the last acknowledge.
Run sendImage(const QByteArray& image)
{
    FirmwareMessageModel link(IntervalMs);
    std::mutex mutex;
    std::vector<Clock::time_point> answered; // one per answered frame, in the sending thread
    QObject::connect(
        link.m_sendingThread, &MessageSendingThread::sig_TaskProgress, link.m_sendingThread,
        [&](int) {
            std::lock_guard<std::mutex> lock(mutex);
            answered.push_back(Clock::now());
        },
        Qt::DirectConnection);
    std::atomic<bool> failed{false};
    QObject::connect(&link, &FirmwareMessageModel::sig_TransferFailed, [&] { failed = true; });
    Run run;
    if (!link.start())
        return run;
    const int written = device().reportsWritten();
    const int read = device().reportsRead();
    QList<FirmwareMessageModel::BlockWrite> writes{{ContrUpdateBegin1Block, {}},
                                                   {ContrUpdateBegin2Block, {}}};
    for (int at = 0; at < image.size(); at += ChunkBytes)
        writes.append({ContrUpdateDataBlock, image.mid(at, ChunkBytes)});
    writes.append({ContrUpdateEndBlock, {}});
    const Clock::time_point begin = Clock::now();
    const bool queued = link.WriteSystemData(writes);
    const int expected = (image.size() + ChunkBytes - 1) / ChunkBytes + 3;
    auto allAnswered = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return int(answered.size()) >= expected && link.m_queue.isEmpty();
    };
    while (queued && !failed && !allAnswered()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    std::lock_guard<std::mutex> lock(mutex);
    run.reportsWritten = device().reportsWritten() - written;
    run.reportsRead = device().reportsRead() - read;
    run.frames = int(answered.size());
    run.seconds =
        answered.empty() ? 0 : std::chrono::duration<double>(answered.back() - begin).count();
    std::vector<double> beyond;
    for (size_t i = 1; i < answered.size(); ++i)
        beyond.push_back(
            std::chrono::duration<double, std::milli>(answered[i] - answered[i - 1]).count() -
            IntervalMs);
    std::sort(beyond.begin(), beyond.end());
    run.medianOverheadMs = beyond.empty() ? 0 : beyond[beyond.size() / 2];
    const QList<emu::FirmwareTransfer> transfers = device().firmwareTransfers();
    run.complete = !failed && transfers.size() == 1 && transfers.first().ended &&
                   transfers.first().image == image;
    link.stop();
    return run;
}

// The floor the pacing allows, as for the link: the first report of a burst in either
// direction goes at once, each further one 1 ms after the one before (none here: every
// frame and every answer is one report), and the send interval after each answer but the
// last.
double floorSeconds(const Run& run)
{
    const int further = (run.reportsWritten - run.frames) + (run.reportsRead - run.frames);
    return (std::max(further, 0) + IntervalMs * (run.frames - 1)) / 1000.0;
}

double report(const char* name, const Run& run)
{
    const double floor = floorSeconds(run);
    std::printf("%-8s %s, %d frames answered: %.2f s, floor %.2f s, ratio %.4f, "
                "median per frame beyond the %d ms pause %.3f ms\n",
                name, run.complete ? "image whole" : "IMAGE NOT WHOLE", run.frames, run.seconds,
                floor, run.seconds / floor, IntervalMs, run.medianOverheadMs);
    std::printf("         floor: %d further request reports + %d further answer reports at 1 ms "
                "+ %d ms x %d send intervals\n",
                run.reportsWritten - run.frames, run.reportsRead - run.frames, IntervalMs,
                run.frames - 1);
    return floor;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QByteArray image(ImageBytes, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / ChunkBytes) & 0xFF);

    device().reset();
    const Run unpaced = sendImage(image);
    const double floor = report("unpaced", unpaced);
    std::printf("         target <= 1.05 x floor = %.2f s: %s\n", 1.05 * floor,
                unpaced.seconds <= 1.05 * floor ? "met" : "MISSED");

    device().reset();
    device().setPacing(true);
    report("paced", sendImage(image));
    return unpaced.complete ? 0 : 1;
}
