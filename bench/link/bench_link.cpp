// Full read-out time beside its floor, answer-to-next-write latency and the idle CPU cost
// of the link, against the emulated processor paced at one report per millisecond.
#include "EmulatedProcessor.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"
#include "ReadOut.h"
#include "UsbThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Idle for seconds with the event loop running; CPU milliseconds per second.
double idleCpu(int seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return (cpuSeconds() - before) * 1000.0 / (double(t.elapsed()) / 1000.0);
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
    const double readOutMs =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const int wire =
        (device().reportsWritten() - reportsOut) + (device().reportsRead() - reportsIn);
    const double floorMs = wire + 10.0 * frames;

    std::vector<double> gaps, roundTrips;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (size_t i = 0; i + 1 < writes.size() && i < answers.size(); ++i) {
            gaps.push_back(
                std::chrono::duration<double, std::milli>(writes[i + 1] - answers[i]).count());
            roundTrips.push_back(
                std::chrono::duration<double, std::milli>(answers[i] - writes[i]).count());
        }
    }
    std::printf(
        "full read-out: %d frames, %.1f ms (floor %.0f ms: %d reports on the wire + 10 ms x %d)\n",
        frames, readOutMs, floorMs, wire, frames);
    std::printf("answer -> next write: median %.2f ms (of which 10 ms is the send interval)\n",
                median(gaps));
    std::printf("write -> answer handled: median %.2f ms\n", median(roundTrips));

    QObject::connect(model.m_sendingThread, &MessageSendingThread::Sig_SendLightData, &model,
                     [&] { model.ReadLightData(); });
    idleCpu(1);
    std::printf("idle, connected, status polls on: %.2f ms CPU per second\n", idleCpu(4));
    QObject::disconnect(model.m_sendingThread, &MessageSendingThread::Sig_SendLightData, &model,
                        nullptr);
    idleCpu(1);
    std::printf("idle, connected, no polls (reading loop only): %.2f ms CPU per second\n",
                idleCpu(4));
    model.stop();
    return 0;
}
