// Full read-out time beside its floor, answer-to-next-write latency and the idle CPU cost
// of the link (connected, lost, never opened), against the emulated processor paced at one
// report per millisecond.
#include "EmulatedProcessor.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"
#include "ReadOut.h"
#include "UsbThread.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

struct Cost
{
    double cpuMs = 0; // CPU time of every thread, from the scheduler's exact accounting
    double wakes = 0; // voluntary context switches: each is one sleep and one wake-up
};

Cost processCost()
{
    Cost c;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            c.cpuMs += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                c.wakes += line.mid(24).trimmed().toDouble();
    }
    return c;
}

// Idle for seconds with the event loop running; CPU milliseconds and wake-ups per second.
Cost idleCost(int seconds)
{
    const Cost before = processCost();
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const Cost after = processCost();
    const double s = double(t.elapsed()) / 1000.0;
    return {(after.cpuMs - before.cpuMs) / s, (after.wakes - before.wakes) / s};
}

void printIdle(const char* what)
{
    idleCost(1);
    const Cost c = idleCost(4);
    std::printf("idle, %s: %.2f ms CPU and %.0f wake-ups per second\n", what, c.cpuMs, c.wakes);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    device().reset();
    device().setPacing(true);

    MessageModel model(QStringLiteral("DSP-ZQV-12-V1.0."));
    bool identified = false;
    QObject::connect(&model, &MessageModel::sig_UsbConnect, [&] { identified = true; });
    if (!model.start() || !waitFor([&] { return identified; }, 5000)) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    // The read-out runs without interleaved status polls, as the window queues it at once.
    QObject::disconnect(model.m_sendingThread, &MessageSendingThread::Sig_SendLightData, &model,
                        nullptr);
    waitFor([&] { return model.m_queue.isEmpty(); }, 5000);
    QThread::msleep(50);
    // Signals of the identification still queued must not reach the counters below.
    QCoreApplication::processEvents();

    std::mutex mutex;
    std::vector<Clock::time_point> answers, writes;
    QObject::connect(&model, &MessageModel::sig_CorrectResponse, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back(Clock::now());
    });
    QObject::connect(model.m_sendingThread, &MessageSendingThread::sig_TimerStart, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        writes.push_back(Clock::now());
    });

    const int reportsOut = device().reportsWritten();
    const int reportsIn = device().reportsRead();
    bool done = false;
    QObject::connect(&model, &MessageModel::sig_MissionCompleted, [&] { done = true; });
    model.m_enqueuedCount = 0;
    const auto start = Clock::now();
    linktest::queueReadOut(model);
    const int frames = model.m_enqueuedCount;
    waitFor([&] { return done; }, 20000);
    const auto end = Clock::now();
    const int written = device().reportsWritten() - reportsOut;
    const int read = device().reportsRead() - reportsIn;
    // The emulator's pacing: the first report of a burst in either direction goes at once,
    // each further one 1 ms after the one before; the sending thread rests 10 ms after
    // each answer but the last.
    const int floorMs = (written - frames) + (read - frames) + 10 * (frames - 1);

    std::vector<double> gaps, roundTrips;
    Clock::time_point firstWrite = start;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!writes.empty())
            firstWrite = writes.front();
        for (size_t i = 0; i + 1 < writes.size() && i < answers.size(); ++i) {
            gaps.push_back(
                std::chrono::duration<double, std::milli>(writes[i + 1] - answers[i]).count());
            roundTrips.push_back(
                std::chrono::duration<double, std::milli>(answers[i] - writes[i]).count());
        }
    }
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    std::printf("full read-out: %d frames, %.1f ms from queueing (%.3f x floor), %.1f ms from "
                "the first write (%.3f x)\n",
                frames, ms(end - start), ms(end - start) / floorMs, ms(end - firstWrite),
                ms(end - firstWrite) / floorMs);
    std::printf("  floor %d ms: %d further request reports + %d further answer reports at 1 ms "
                "+ 10 ms x %d send intervals; target from queueing <= 1.03 x floor\n",
                floorMs, written - frames, read - frames, frames - 1);
    std::printf("answer -> next write: median %.2f ms (of which 10 ms is the send interval)\n",
                median(gaps));
    // The first eleven answers (system blocks, group names) are one report each: from the
    // write to their handling nothing but the link itself takes time.
    const std::vector<double> oneReport(
        roundTrips.begin(), roundTrips.begin() + std::min<size_t>(11, roundTrips.size()));
    std::printf("write -> answer handled: median %.2f ms over the read-out, %.2f ms for "
                "one-report answers\n",
                median(roundTrips), median(oneReport));

    QObject::connect(model.m_sendingThread, &MessageSendingThread::Sig_SendLightData, &model,
                     [&] { model.ReadLightData(); });
    printIdle("connected, status polls on");
    QObject::disconnect(model.m_sendingThread, &MessageSendingThread::Sig_SendLightData, &model,
                        nullptr);
    printIdle("connected, no polls (reading loop only)");
    device().detach();
    printIdle("device lost while running (reopen attempts)");
    model.stop();
    MessageModel absent(QStringLiteral("DSP-ZQV-12-V1.0."));
    absent.start();
    printIdle("no device at start");
    return 0;
}
