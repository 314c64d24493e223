#include "MainWindowManager.h"
#include "SingletonApplication.h"
#include "StageLog.h"

#ifdef DSP_EMULATED_DEVICE
#include "DeviceDefaults.h"
#include "EmulatedProcessor.h"

namespace {
template <typename Record> QByteArray bytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(Record)));
}

// A processor on the desk: the built-in settings and a few music files.
void attachEmulatedProcessor()
{
    emu::EmulatedProcessor& processor = emu::EmulatedProcessor::instance();
    processor.reset();
    const System system = DeviceDefaults::systemRecord();
    processor.setSystemImage(bytesOf(system));
    for (int channel = 0; channel < 12; ++channel) {
        processor.setOutputRecord(channel, bytesOf(DeviceDefaults::outputRecord()));
        processor.setInputRecord(channel, bytesOf(DeviceDefaults::inputRecord()));
    }
    processor.setMusicFiles({{1, QStringLiteral("Music"), QStringLiteral("Intro.mp3")},
                             {2, QStringLiteral("Music"), QStringLiteral("Highway.mp3")},
                             {3, QStringLiteral("Music"), QStringLiteral("Night Drive.flac")},
                             {4, QStringLiteral("Test"), QStringLiteral("Pink Noise.wav")}});
    // The status the device reports agrees with its system record.
    emu::Status status;
    status.volume = uint8_t(system.main_vol);
    status.muteFlag = system.MainvolMuteFlg;
    status.source = system.inputSource;
    status.currentFileId = 1;
    status.duration = 215;
    status.title = QStringLiteral("Intro.mp3");
    processor.setStatus(status);
    processor.attach();
}
} // namespace
#endif

int main(int argc, char* argv[])
{
    StageLog::mark("main");
    SingletonApplication::enableHighDpi();
    SingletonApplication::skipOpenGl();
    SingletonApplication::skipDoubleSizePictures();
    SingletonApplication::returnFreedMemory();
    SingletonApplication::reserveStartHeap();
    SingletonApplication app(argc, argv);
    if (app.alreadyRunning())
        return 1;
    StageLog::mark("toolkit");
    SingletonApplication::useNumberLocale();
    SingletonApplication::applyStyleSheet(QStringLiteral(":/qss/m_widget.qss"));
    StageLog::mark("style sheet");
#ifdef DSP_EMULATED_DEVICE
    attachEmulatedProcessor();
    StageLog::mark("emulated processor");
#endif
    MainWindowManager manager;
    manager.showMainWindow();
    SingletonApplication::endStartHeap();
    return app.exec();
}
