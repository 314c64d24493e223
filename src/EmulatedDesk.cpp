/*
 * Sets up the shared emulated processor. prepare resets it and loads the default system record,
 * twelve output and input records, four music files and a matching status. It then plugs the
 * processor in at once, or schedules an unplug and a replug from DSP_EMULATED_UNPLUG. Each plug-in
 * first writes any DSP_EMULATED_LOCK number into the stored system record, so the lock is in place
 * before the device attaches.
 */
#include "EmulatedDesk.h"

#include "DeviceDefaults.h"
#include "EmulatedProcessor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QStringList>
#include <QTimer>
#include <cstring>

namespace {
constexpr int kChannels = 12;

template <typename Record> QByteArray bytesOf(const Record& record)
{
    // Copies the record's raw bytes, so Record must be a plain, trivially copyable layout.
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(Record)));
}

void loadRecords(emu::EmulatedProcessor& processor)
{
    const System system = DeviceDefaults::systemRecord();
    processor.setSystemImage(bytesOf(system));
    for (int channel = 0; channel < kChannels; ++channel) {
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
}

void storeLock(emu::EmulatedProcessor& processor)
{
    bool given = false;
    const int32_t number = qEnvironmentVariableIntValue("DSP_EMULATED_LOCK", &given);
    if (!given)
        return;
    System system;
    QByteArray image = processor.systemImage();
    // The stored image must hold at least sizeof(System) bytes; loadRecords writes exactly one
    // System.
    std::memcpy(&system, image.constData(), sizeof system);
    system.Pawss = number;
    processor.setSystemImage(bytesOf(system));
}

void plugIn()
{
    emu::EmulatedProcessor& processor = emu::EmulatedProcessor::instance();
    storeLock(processor);
    processor.attach();
    qDebug() << "emulated processor plugged in";
}

void unplug()
{
    emu::EmulatedProcessor::instance().detach();
    qDebug() << "emulated processor unplugged";
}
} // namespace

namespace EmulatedDesk {

void prepare()
{
    emu::EmulatedProcessor& processor = emu::EmulatedProcessor::instance();
    processor.reset();
    loadRecords(processor);
    const QStringList unplugged =
        QString::fromLocal8Bit(qgetenv("DSP_EMULATED_UNPLUG")).split(QLatin1Char(':'));
    bool fromOk = false;
    bool toOk = false;
    const int from = unplugged.value(0).toInt(&fromOk);
    const int to = unplugged.value(1).toInt(&toOk);
    // "5:20" unplugs at 5 s and replugs at 20 s, and "0:10" starts detached and plugs in at 10 s.
    // An unset or malformed value, or one like "10:5", plugs in now.
    if (!fromOk || !toOk || from < 0 || to <= from) {
        plugIn();
        return;
    }
    if (from == 0)
        processor.detach();
    else
        QTimer::singleShot(from * 1000, qApp, unplug);
    // Both timers use qApp as context, count from this call and only fire once the event loop
    // runs.
    QTimer::singleShot(to * 1000, qApp, plugIn);
}

} // namespace EmulatedDesk
