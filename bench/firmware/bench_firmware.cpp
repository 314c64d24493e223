// Time of a 128 KiB image (2,731 data frames, 2,734 frames) through the firmware link with
// its 20 ms send interval, beside its floor, and the median time per frame beyond the pause.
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
    const Clock::time_point begin = Clock::now();
    bool queued = link.WriteSystemData(ContrUpdateBegin1Block, nullptr, 0) &&
                  link.WriteSystemData(ContrUpdateBegin2Block, nullptr, 0);
    for (int at = 0; queued && at < image.size(); at += ChunkBytes) {
        const QByteArray chunk = image.mid(at, ChunkBytes);
        queued = link.WriteSystemData(ContrUpdateDataBlock,
                                      reinterpret_cast<const uint8_t*>(chunk.constData()),
                                      uint16_t(chunk.size()));
    }
    queued = queued && link.WriteSystemData(ContrUpdateEndBlock, nullptr, 0);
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

void report(const char* name, const Run& run, double floorSeconds)
{
    std::printf("%-8s %s, %d frames answered: %.2f s, floor %.2f s, ratio %.4f, "
                "median per frame beyond the %d ms pause %.3f ms\n",
                name, run.complete ? "image whole" : "IMAGE NOT WHOLE", run.frames, run.seconds,
                floorSeconds, run.seconds / floorSeconds, IntervalMs, run.medianOverheadMs);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QByteArray image(ImageBytes, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / ChunkBytes) & 0xFF);
    const int frames = (ImageBytes + ChunkBytes - 1) / ChunkBytes + 3;
    const double floor = frames * IntervalMs / 1000.0;

    device().reset();
    const Run unpaced = sendImage(image);
    report("unpaced", unpaced, floor);
    std::printf("         target <= 1.05 x floor = %.2f s: %s\n", 1.05 * floor,
                unpaced.seconds <= 1.05 * floor ? "met" : "MISSED");

    device().reset();
    device().setPacing(true);
    // One report out and one answer report back per frame, a millisecond each on the wire.
    // The emulator lets the first report of a burst go at once, so with one report each
    // way its own floor is the pauses alone.
    const double wireFloor = floor + frames * 2 / 1000.0;
    report("paced", sendImage(image), wireFloor);
    std::printf("         (the emulator's pacing lets single reports go at once: its floor is "
                "%.2f s)\n",
                floor);
    return unpaced.complete ? 0 : 1;
}
