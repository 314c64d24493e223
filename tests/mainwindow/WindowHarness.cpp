/*
 * Helpers shared by the main-window tests. They drive an m_widget against the emulated processor
 * singleton and read back what the device received. connectedWindow resets the device, loads
 * factory records, clicks the link button, and waits for the connected label and then for the send
 * queue to drain. It then clears the device log, so writes() returns only frames caused by the
 * test. The filter functions turn received write requests into level tuples or short labels for
 * comparison.
 */
#include "WindowHarness.h"

#include "FrameTypes.h"
#include "MessageModel.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QDebug>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace WindowHarness {

namespace {
// This bounds each single wait, not a whole test.
constexpr int kTimeoutMs = 10000;

int word(const QByteArray& bytes, int at)
{
    // Reads a little-endian 16-bit value; for example, bytes 0x58 and 0x02 give 600.
    return uint8_t(bytes.at(at)) | uint8_t(bytes.at(at + 1)) << 8;
}
} // namespace

emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

void useTemporarySettings()
{
    // Being static, the directory lives until the program exits, and every call points settings at
    // the same place.
    static QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

// The status polls come and go; an empty queue seen twice, 50 ms apart, means that what
// the window queued has gone out and its answers are handled.
bool settle(m_widget& w)
{
    for (int round = 0; round < 2; ++round) {
        QTest::qWait(50);
        if (!QTest::qWaitFor([&w] { return w.m_model->m_queue.isEmpty(); }, kTimeoutMs))
            return false;
    }
    return true;
}

std::unique_ptr<m_widget> connectedWindow()
{
    device().reset();
    device().loadFactoryRecords();
    // The window is created only after the device is prepared, so the read-out that follows the
    // click sees the factory records.
    auto w = std::make_unique<m_widget>(1);
    w->ui->LinkButton->click();
    if (!QTest::qWaitFor([&w] { return w->ui->LinkButton->text() == QStringLiteral("已连接"); },
                         kTimeoutMs)) {
        qWarning() << "no connection";
        return nullptr;
    }
    if (!settle(*w)) {
        qWarning() << "the read-out did not finish" << w->m_model->m_queue.size();
        return nullptr;
    }
    // Clearing the log here drops the read-out traffic, leaving only what the test causes.
    device().clearLog();
    return w;
}

QList<emu::Request> writes()
{
    QList<emu::Request> found;
    // Frames that fail to parse, and all frame types other than Write, are skipped.
    for (const QByteArray& frame : device().receivedFrames()) {
        emu::Request request;
        if (emu::ProcessorFrames::parse(frame, &request) &&
            request.frameType == emu::ProcessorFrames::Write)
            found.append(request);
    }
    return found;
}

QList<emu::Request> writesAfterSettling(m_widget& w)
{
    if (!settle(w))
        qWarning() << "the window's queue did not drain";
    return writes();
}

QList<Level> levelWrites(const QList<emu::Request>& requests)
{
    QList<Level> levels;
    for (const emu::Request& r : requests) {
        // Only 8-byte piece-31 payloads count. Byte 0 is mute, byte 1 is polarity, bytes 2-3 are
        // the level and bytes 4-5 the delay.
        if (r.dataType == OutputData && r.piece == 31 && r.payload.size() == 8)
            levels.append({r.channel, uint8_t(r.payload.at(0)), uint8_t(r.payload.at(1)),
                           word(r.payload, 2), word(r.payload, 4)});
    }
    return levels;
}

QString describe(const QList<Level>& levels)
{
    QStringList parts;
    for (const Level& l : levels)
        parts << QStringLiteral("ch%1 mute %2 polar %3 gain %4 delay %5")
                     .arg(l.channel)
                     .arg(l.mute)
                     .arg(l.polar)
                     .arg(l.gain)
                     .arg(l.delay);
    return parts.join(QStringLiteral("; "));
}

QStringList labels(const QList<emu::Request>& requests)
{
    QStringList found;
    for (const emu::Request& r : requests) {
        // Output writes are tested first. Other writes are labelled either as player commands with
        // their payload in hex, or by their system block id; for example, block 0x90 gives "system
        // 0x90".
        if (r.dataType == OutputData)
            found << QStringLiteral("output %1 piece %2").arg(r.channel).arg(r.piece);
        else if (r.channel == PlayerCommandBlock)
            found << QStringLiteral("player %1").arg(QString::fromLatin1(r.payload.toHex(' ')));
        else
            found << QStringLiteral("system 0x%1").arg(r.channel, 2, 16, QLatin1Char('0'));
    }
    return found;
}

} // namespace WindowHarness
