// Timing of a band drag in the main window's curve plot, offscreen, against the emulated
// processor: one drag step (mouse move, editors, curve, queued replot) with all twelve graphs
// shown, one channel selection, and a two-second drag at one move every 8 ms against the
// processor paced at one report per millisecond, without and with a linked partner.
#include "EmulatedProcessor.h"
#include "FrameTypes.h"
#include "MessageModel.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <qcustomplot.h>
#include <vector>

namespace {

constexpr int kSteps = 600;
constexpr int kSelections = 24;
// With moves every 8 ms over a 2000 ms drag, a paced drag sends about 250 moves when the loop
// keeps up.
constexpr int kMoveIntervalMs = 8;
constexpr int kDragMs = 2000;
// Index into m_controlPoints of the dragged band.
constexpr int kBand = 15;

void sendMouse(QCustomPlot* plot, QEvent::Type type, const QPointF& pos)
{
    const bool press = type == QEvent::MouseButtonPress;
    // Press and move hold LeftButton, and release holds none. No global position is given, unlike
    // the dialog benchmark.
    QMouseEvent event(type, pos, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      press || type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(plot, &event);
}

// A point on a slow figure of eight around the band's place, so every move changes both the
// frequency and the gain.
QPointF pathPoint(const QCustomPlot* plot, int step)
{
    // Frequency swings between 315 and 1260 Hz (630·2^±1), and gain swings between -8 and 8 dB at
    // twice that rate. With t rising 0.05 per step, one loop takes about 126 steps, so 600 steps
    // make nearly five loops.
    const double t = step * 0.05;
    return {plot->xAxis->coordToPixel(630 * std::pow(2.0, std::sin(t))),
            plot->yAxis->coordToPixel(8 * std::sin(2 * t))};
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The index is p·size, clamped to the last element: p = 0.9 over 600 values picks index 540,
    // and p = 0.5 picks 300.
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Events are processed for at most 1 ms per pass until the model's send queue is empty. Returns
// false after timeoutMs.
bool waitForEmptyQueue(m_widget& w, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!w.m_model->m_queue.isEmpty()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

int pollFrames(const QList<QByteArray>& frames)
{
    int polls = 0;
    for (const QByteArray& frame : frames) {
        // The size check comes before reading either offset. A frame counts as a status poll when
        // its type is SystemData and its channel is LightDataBlock.
        if (frame.size() > Frame::ChannelOffset &&
            uint8_t(frame.at(Frame::DataTypeOffset)) == SystemData &&
            uint8_t(frame.at(Frame::ChannelOffset)) == LightDataBlock)
            ++polls;
    }
    return polls;
}

void timeDragSteps(m_widget& w)
{
    QCustomPlot* plot = w.ui->CurvePlot;
    int replots = 0;
    // The replot counter shows how many of the moves actually produced a replot.
    QObject::connect(plot, &QCustomPlot::afterReplot, [&replots] { ++replots; });
    sendMouse(plot, QEvent::MouseButtonPress,
              w.m_controlPoints.at(kBand)->position->pixelPosition());
    std::vector<double> steps;
    std::vector<double> replotTimes;
    QElapsedTimer timer;
    for (int i = 1; i <= kSteps; ++i) {
        timer.start();
        sendMouse(plot, QEvent::MouseMove, pathPoint(plot, i));
        // One processEvents pass lets the queued replot run inside the measured step.
        QCoreApplication::processEvents();
        steps.push_back(timer.nsecsElapsed() / 1e6);
        replotTimes.push_back(plot->replotTime());
    }
    sendMouse(plot, QEvent::MouseButtonRelease, pathPoint(plot, kSteps));
    std::printf("drag step (%d steps, plot %dx%d, 12 graphs): median %.3f ms, 90th %.3f ms, "
                "replots %d (median %.3f ms of it)\n",
                kSteps, plot->width(), plot->height(), percentile(steps, 0.5),
                percentile(steps, 0.9), replots, percentile(replotTimes, 0.5));
    waitForEmptyQueue(w, 20000);
}

void timeSelections(m_widget& w)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 1; i <= kSelections; ++i) {
        timer.start();
        // i % 12 visits buttons 1 to 11 and then 0, twice over 24 selections.
        w.m_channelButtons.at(i % 12)->click();
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The final selection returns to channel 0, which the paced drags then act on.
    w.m_channelButtons.at(0)->click();
    QCoreApplication::processEvents();
    std::printf("channel selection (%d): median %.3f ms, 90th %.3f ms\n", kSelections,
                percentile(times, 0.5), percentile(times, 0.9));
    waitForEmptyQueue(w, 20000);
}

void pacedDrag(m_widget& w, const char* name)
{
    emu::EmulatedProcessor& device = emu::EmulatedProcessor::instance();
    QCustomPlot* plot = w.ui->CurvePlot;
    waitForEmptyQueue(w, 20000);
    device.clearLog();
    // Enqueued and written counters are snapshotted so only this drag's traffic is reported.
    const int enqueuedBefore = w.m_model->m_enqueuedCount;
    const int reportsBefore = device.reportsWritten();
    int longestQueue = 0;
    QElapsedTimer clock;
    clock.start();
    sendMouse(plot, QEvent::MouseButtonPress,
              w.m_controlPoints.at(kBand)->position->pixelPosition());
    int moves = 0;
    while (clock.elapsed() < kDragMs) {
        // Move times are fixed at multiples of 8 ms from the start. A late loop sends the overdue
        // moves back to back until it catches up.
        const qint64 due = qint64(moves) * kMoveIntervalMs;
        while (clock.elapsed() < due)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        sendMouse(plot, QEvent::MouseMove, pathPoint(plot, ++moves));
        QCoreApplication::processEvents();
        longestQueue = std::max(longestQueue, w.m_model->m_queue.size());
    }
    sendMouse(plot, QEvent::MouseButtonRelease, pathPoint(plot, moves));
    const qint64 released = clock.elapsed();
    // The drain time counts from release until the queue empties, at most 20 s.
    const bool drained = waitForEmptyQueue(w, 20000);
    const qint64 end = clock.elapsed();

    const QList<QByteArray> frames = device.receivedFrames();
    const int polls = pollFrames(frames);
    int bytes = 0;
    for (const QByteArray& frame : frames)
        bytes += frame.size();
    const double seconds = end / 1000.0;
    std::printf("%s: %d moves in %lld ms; frames written %d (%.1f/s, %d status polls), "
                "bytes %d (%.0f/s, %d reports); frames asked for by the editors %d; "
                "longest queue %d; drain after release %lld ms%s\n",
                name, moves, static_cast<long long>(released), frames.size(),
                frames.size() / seconds, polls, bytes, bytes / seconds,
                device.reportsWritten() - reportsBefore,
                w.m_model->m_enqueuedCount - enqueuedBefore - polls, longestQueue,
                static_cast<long long>(end - released), drained ? "" : " (not drained)");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    emu::EmulatedProcessor& device = emu::EmulatedProcessor::instance();
    device.reset();
    device.loadFactoryRecords();

    m_widget w(1);
    w.resize(1200, 740);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    w.ui->LinkButton->click();
    QElapsedTimer connecting;
    connecting.start();
    // The loop waits up to 10 s for the link button to show its connected text. A timeout here is
    // not treated as failure; only the queue drain that follows is checked.
    while (w.ui->LinkButton->text() != QStringLiteral("已连接") && connecting.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!waitForEmptyQueue(w, 20000))
        return 1;
    for (int channel = 1; channel < 12; ++channel)
        w.m_lineButtons.at(channel)->click();
    w.ui->CurvePlot->replot();
    QCoreApplication::processEvents();

    timeDragSteps(w);
    timeSelections(w);

    device.setPacing(true);
    pacedDrag(w, "paced drag, no partner");
    // Channels 0 and 1 are linked, so the second drag also writes the partner's band.
    w.m_linkedPairs = {{0, 1}};
    pacedDrag(w, "paced drag, one partner");
    return 0;
}
