// One mouse move of a band drag in the input EQ dialog on input 1, linked with input 2,
// from the move event until the plot has replotted; writes go to the emulated processor.
#include "ChTypeButton.h"
#include "EmulatedProcessor.h"
#include "InputEq_Dialog.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <qcustomplot.h>
#include <vector>

namespace {
constexpr int kMoves = 400;

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons)
{
    // Move events report NoButton as the changing button and the held buttons as given, while
    // press and release report LeftButton.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos.toPoint()),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The index is truncated: p = 0.95 over 400 values picks index 379.
    return values[size_t(p * (values.size() - 1))];
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    emu::EmulatedProcessor::instance().reset();
    MessageModel model(QStringLiteral("DSP-ZQV-12-V1.0."));
    model.LoadDefaultData();
    QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
    // The spy is attached before start so a connect signal emitted during start is counted. The
    // wait happens only if none has arrived yet.
    if (!model.start() || (connected.isEmpty() && !connected.wait(5000))) {
        std::fprintf(stderr, "the emulated processor did not connect\n");
        return 1;
    }
    // Connections from the status-poll signal to the model are removed, so the model issues no
    // status reads during the drag.
    QObject::disconnect(model.m_sendingThread, &MessageSendingThread::Sig_SendLightData, &model,
                        nullptr);

    QFont iconFont;
    auto* dialog = new InputEq_Dialog(&model, &iconFont);
    dialog->UpdateData();
    dialog->resize(849, 649);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog)) {
        std::fprintf(stderr, "the dialog was not shown\n");
        return 1;
    }
    // Clicking the first link button links input 1 with input 2, as the header describes.
    QTest::mouseClick(dialog->m_linkButtons.at(0), Qt::LeftButton);
    QCustomPlot* plot = dialog->plot();
    plot->replot();
    // The curve of band index 3 is drawn before its control point's pixel position is read as the
    // drag start.
    dialog->RefreshCurve(3);

    bool replotted = false;
    QObject::connect(plot, &QCustomPlot::afterReplot, [&replotted] { replotted = true; });
    const QPointF start = dialog->m_controlPoints.at(3)->position->pixelPosition();
    sendMouse(plot, QEvent::MouseButtonPress, start, Qt::LeftButton);
    std::vector<double> times;
    for (int i = 0; i < kMoves; ++i) {
        // Targets step through x offsets from -60 to 57 in steps of 3 and y offsets from -32 to 28
        // in steps of 4 around the start.
        const QPointF to = start + QPointF((i % 40) * 3 - 60, (i % 16) * 4 - 32);
        replotted = false;
        QElapsedTimer timer;
        timer.start();
        sendMouse(plot, QEvent::MouseMove, to, Qt::LeftButton);
        // This loop spins until afterReplot fires. A move that never triggers a replot would hang
        // here.
        while (!replotted)
            QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    sendMouse(plot, QEvent::MouseButtonRelease, start, Qt::NoButton);
    std::printf("band drag move, inputs 1 and 2 linked, until replot (%d moves): median %.2f ms, "
                "95th percentile %.2f ms, slowest %.2f ms\n",
                kMoves, percentile(times, 0.5), percentile(times, 0.95),
                *std::max_element(times.begin(), times.end()));
    delete dialog;
    model.stop();
    return 0;
}
