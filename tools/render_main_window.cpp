// Renders the main window into a PNG file without a display: the window in English, connected
// to the emulated processor with a few bands and crossovers set, three curves shown and one
// band picked.
//   render_main_window [file.png]   (default main-window.png)
#include "EmulatedProcessor.h"
#include "MessageModel.h"
#include "SingletonApplication.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTranslator>
#include <cstdio>
#include <functional>
#include <qcustomplot.h>

namespace {

// Values written into one EQ band of one output channel's record.
struct BandSetting
{
    int channel, band, freq, level, q;
};

struct CrossoverSetting
{
    int channel, highPass, highSlope, lowPass, lowSlope;
};

const BandSetting kBands[] = {
    {0, 4, 50, 660, 30},     {0, 9, 160, 555, 60}, {0, 16, 800, 630, 20},  {0, 23, 4000, 575, 40},
    {0, 28, 12500, 640, 80}, {1, 6, 80, 650, 30},  {1, 20, 2000, 560, 50}, {2, 12, 315, 540, 25},
};
const CrossoverSetting kCrossovers[] = {
    {0, 60, 3, 18000, 3},
    {1, 80, 3, 5000, 5},
    {2, 2500, 7, 20000, 8},
};

// Each setting reads the channel's current record, patches it through the output layout and writes
// it back, so several settings for one channel build on each other.
void setUpProcessor(emu::EmulatedProcessor& device)
{
    device.reset();
    device.loadFactoryRecords();
    for (const BandSetting& s : kBands) {
        QByteArray bytes = device.outputRecord(s.channel);
        auto* record = reinterpret_cast<output*>(bytes.data());
        record->EQ[s.band].freq = uint16_t(s.freq);
        record->EQ[s.band].level = uint16_t(s.level);
        record->EQ[s.band].bw = uint16_t(s.q);
        device.setOutputRecord(s.channel, bytes);
    }
    for (const CrossoverSetting& s : kCrossovers) {
        QByteArray bytes = device.outputRecord(s.channel);
        auto* record = reinterpret_cast<output*>(bytes.data());
        record->hFreq = uint16_t(s.highPass);
        record->hLevel = uint8_t(s.highSlope);
        record->lFreq = uint16_t(s.lowPass);
        record->lLevel = uint8_t(s.lowSlope);
        device.setOutputRecord(s.channel, bytes);
    }
}

// Runs the event loop in slices of up to 5 ms until done returns true or the time runs out; it
// does not report which happened.
void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QApplication is built, since it is read at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    SingletonApplication::useNumberLocale();
    SingletonApplication::applyStyleSheet(QStringLiteral(":/qss/m_widget.qss"));
    QTranslator translator;
    // Without the translation file the window stays in its source language.
    if (translator.load(QStringLiteral(":translations/EN.qm")))
        QCoreApplication::installTranslator(&translator);
    setUpProcessor(emu::EmulatedProcessor::instance());

    m_widget window(3);
    window.resize(1200, 740);
    window.show();
    // Connecting starts the model; the wait below lasts until it runs with an empty queue.
    window.ui->LinkButton->click();
    waitUntil([&] { return window.m_model->m_running && window.m_model->m_queue.isEmpty(); },
              10000);
    // A predicate that is never true makes this a plain 300 ms pause with events processed.
    waitUntil([] { return false; }, 300);
    // Shows the curves of channels 1 and 2 in addition to the first.
    for (int channel : {1, 2})
        window.m_lineButtons.at(channel)->click();
    QCustomPlot* plot = window.ui->CurvePlot;
    plot->replot();
    // A synthetic hover at control point 16 marks that band as picked in the image.
    QMouseEvent hover(QEvent::MouseMove, window.m_controlPoints.at(16)->position->pixelPosition(),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &hover);
    waitUntil([&] { return window.m_model->m_queue.isEmpty(); }, 5000);
    QCoreApplication::processEvents();

    const QString file =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("main-window.png");
    // grab renders the widget itself, so no display is needed.
    if (!window.grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}
