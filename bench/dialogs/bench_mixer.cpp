// Time to build the mixer, which the main window does on start-up and on every language
// switch, and to load it from the records before it opens.
#include "MessageModel.h"
#include "remixing_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// With 25 runs, the median is the element at index 12.
constexpr int kRuns = 25;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    MessageModel model(QStringLiteral("DSP-ZQV-12-V1.0."));
    model.LoadDefaultData();

    std::vector<double> build, load;
    for (int run = 0; run < kRuns; ++run) {
        // Each run sets one input volume, index run % 22, alternately to 100 or 0 on every output.
        // Each UpdateData call therefore loads values differing from the run before.
        for (output* rec : qAsConst(model.m_outputs))
            rec->INVol[run % 22] = uint8_t(run % 2 ? 100 : 0);
        QElapsedTimer timer;
        timer.start();
        // Build time covers only the constructor. build.front() is reported on its own as the
        // first construction in the process.
        auto* dialog = new remixing_dialog(&model);
        build.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        dialog->UpdateData();
        load.push_back(timer.nsecsElapsed() / 1e6);
        // Each dialog is deleted before the next run, so runs do not accumulate widgets.
        delete dialog;
    }
    std::printf("mixer build, first in the process: %.1f ms\n", build.front());
    std::printf("mixer build (264 cells): median %.1f ms, slowest %.1f ms (%d runs)\n",
                median(build), *std::max_element(build.begin(), build.end()), kRuns);
    std::printf("mixer UpdateData:        median %.2f ms, slowest %.2f ms\n", median(load),
                *std::max_element(load.begin(), load.end()));
    return 0;
}
