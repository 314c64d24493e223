/*
 * Builds the translatable messages shown when a frame to the device is refused or gets no answer,
 * or when changes were not confirmed before a disconnect. subject names what a frame was about
 * from its data type, channel and user group. For single-piece writes of live settings, it also
 * names the piece, using the PieceNames table. text wraps that subject in a sentence chosen by
 * read or write and by refused or unanswered.
 */
#include "LinkNotice.h"

#include "DeviceRecords.h"
#include "MessageSendingThread.h"

namespace L = RecordLayout;

namespace {
// The pieces of a record written one by one, by data type; numbered ones are EQ bands.
struct PieceName
{
    uint8_t dataType;
    int first;
    int last;
    const char* text;
    bool numbered;
};
// Ranges are inclusive and checked in order, so the first row covering dataId names the piece.
// Numbered rows count bands from 1, so output piece 3 is band 4.
constexpr PieceName PieceNames[] = {
    {OutputData, 0, L::OutputLevelPiece - 1, QT_TRANSLATE_NOOP("LinkNotice", "%1的第%2段均衡"),
     true},
    {OutputData, L::OutputLevelPiece, L::OutputLevelPiece,
     QT_TRANSLATE_NOOP("LinkNotice", "%1的静音、相位、电平与延时"), false},
    {OutputData, L::OutputCrossoverPiece, L::OutputCrossoverPiece,
     QT_TRANSLATE_NOOP("LinkNotice", "%1的分频"), false},
    {OutputData, L::OutputMixPiece, L::OutputAllPassPiece - 1,
     QT_TRANSLATE_NOOP("LinkNotice", "%1的输入混音"), false},
    {OutputData, L::OutputAllPassPiece, L::OutputAllPassPiece,
     QT_TRANSLATE_NOOP("LinkNotice", "%1的全通滤波"), false},
    {InputData, 0, L::InputLevelPiece - 1, QT_TRANSLATE_NOOP("LinkNotice", "%1的第%2段均衡"), true},
    {InputData, L::InputLevelPiece, L::InputLevelPiece,
     QT_TRANSLATE_NOOP("LinkNotice", "%1的静音、相位、电平与延时"), false},
    {InputData, L::InputCrossoverPiece, L::InputCrossoverPiece,
     QT_TRANSLATE_NOOP("LinkNotice", "%1的分频"), false},
    {InputData, L::InputNamePiece, L::InputNamePiece, QT_TRANSLATE_NOOP("LinkNotice", "%1的名称"),
     false},
};

// A write of one 8-byte piece; whole records are written with piece 0 as well.
bool isPieceWrite(const FrameHeader& frame)
{
    // Length is what tells a single piece from a whole record, since both can carry dataId 0.
    return frame.frameType == WriteRequest && frame.length == L::BlockSize;
}
} // namespace

QString LinkNotice::subject(const FrameHeader& frame)
{
    if (frame.dataType == OutputData || frame.dataType == InputData)
        return channelSubject(frame);
    return systemSubject(frame);
}

QString LinkNotice::channelSubject(const FrameHeader& frame)
{
    const bool isOutput = frame.dataType == OutputData;
    // Channels are zero-based in the frame and one-based in the message.
    const int channel = frame.channelId + 1;
    // Frames for a stored user group name only the group and channel, with no piece detail.
    if (frame.userId != LiveSettings)
        return (isOutput ? tr("音效%1的输出通道%2") : tr("音效%1的输入通道%2"))
            .arg(frame.userId)
            .arg(channel);
    const QString name = (isOutput ? tr("输出通道%1") : tr("输入通道%1")).arg(channel);
    if (!isPieceWrite(frame))
        return name;
    for (const PieceName& p : PieceNames) {
        if (p.dataType != frame.dataType || frame.dataId < p.first || frame.dataId > p.last)
            continue;
        const QString text = tr(p.text).arg(name);
        return p.numbered ? text.arg(frame.dataId - p.first + 1) : text;
    }
    return name;
}

QString LinkNotice::systemSubject(const FrameHeader& frame)
{
    switch (frame.channelId) {
    case LightDataBlock:
        // One block serves both: a frame with a payload is the music file list, and an empty one
        // is the play status.
        return frame.length > 0 ? tr("音乐文件列表") : tr("播放状态");
    case UserGroupNameBlock:
        return tr("%1的名称").arg(tr("音效%1").arg(frame.userId));
    case VersionBlock:
        return tr("设备版本");
    case FactoryResetBlock:
        return tr("恢复出厂设置");
    case SystemData1Block:
        return tr("主音量、静音与音源");
    case SystemData2Block:
        return tr("喇叭类型");
    case SystemData3Block:
        return tr("音源音量");
    case SystemData4Block:
        return tr("系统设置");
    case SystemData5Block:
        return tr("开机音源与自动蓝牙");
    case PlayerCommandBlock:
        return tr("播放命令");
    default:
        // Unknown blocks show their number as two hex digits; for example, 10 shows as 0a.
        return tr("系统数据块%1").arg(frame.channelId, 2, 16, QLatin1Char('0'));
    }
}

bool LinkNotice::repeatsByItself(const FrameHeader& frame)
{
    return frame.frameType == ReadRequest && frame.dataType == SystemData &&
           frame.channelId == LightDataBlock;
}

QString LinkNotice::text(const FrameHeader& frame, int reason)
{
    const bool refused = reason == MessageSendingThread::FrameRefused;
    const QString what = subject(frame);
    // Any reason other than FrameRefused is worded as no answer.
    if (frame.frameType != ReadRequest)
        return refused ? tr("设备拒绝写入%1:窗口中的值未存入设备。").arg(what)
                       : tr("设备未应答%1的写入:窗口中的值可能未存入设备。").arg(what);
    const QString line = refused
                             ? tr("设备拒绝读取%1:窗口中显示的不是设备中的值。").arg(what)
                             : tr("设备未应答%1的读取:窗口中显示的可能不是设备中的值。").arg(what);
    if (!repeatsByItself(frame))
        return line;
    return tr("%1窗口会自行重复这一读取，下次连接之前不再提示。").arg(line);
}

QString LinkNotice::notDelivered(const QStringList& subjects)
{
    // The two adjacent literals join into one source text, so %1 stays a single placeholder for
    // the joined list.
    return tr("连接断开，设备未确认这些修改：%"
              "1。设备中可能仍是原来的值；重新连接后，窗口显示设备中的值。")
        .arg(subjects.join(tr("、")));
}
