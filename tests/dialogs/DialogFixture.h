#ifndef DIALOGFIXTURE_H
#define DIALOGFIXTURE_H

#include "EmulatedProcessor.h"
#include "FrameTypes.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace dialogtest {

inline emu::EmulatedProcessor& device()
{
    return emu::EmulatedProcessor::instance();
}

// One write request the device received.
struct Write
{
    int dataType;
    int channel;
    int piece;
    QByteArray payload;

    bool operator==(const Write& o) const
    {
        return dataType == o.dataType && channel == o.channel && piece == o.piece &&
               payload == o.payload;
    }
};

inline int byteAt(const QByteArray& frame, int offset)
{
    return offset < frame.size() ? int(uint8_t(frame.at(offset))) : -1;
}

inline bool isMarker(const QByteArray& frame)
{
    return byteAt(frame, Frame::TypeOffset) == ReadRequest &&
           byteAt(frame, Frame::DataTypeOffset) == SystemData &&
           byteAt(frame, Frame::ChannelOffset) == SystemData5Block;
}

// The model with the factory records, connected to the emulated processor, without the
// idle status polls.
inline std::unique_ptr<MessageModel> connectedModel()
{
    device().reset();
    auto model = std::make_unique<MessageModel>(QStringLiteral("DSP-ZQV-12-V1.0."));
    model->LoadDefaultData();
    QSignalSpy connected(model.get(), &MessageModel::sig_UsbConnect);
    if (!model->start() || (connected.isEmpty() && !connected.wait(5000)))
        return nullptr;
    QObject::disconnect(model->m_sendingThread, &MessageSendingThread::Sig_SendLightData,
                        model.get(), nullptr);
    return model;
}

// The write requests among frames, in order.
template <typename It> QList<Write> writesIn(It begin, It end)
{
    QList<Write> writes;
    for (auto it = begin; it != end; ++it) {
        if (byteAt(*it, Frame::TypeOffset) != WriteRequest)
            continue;
        const int size =
            byteAt(*it, Frame::LengthOffset) | (byteAt(*it, Frame::LengthOffset + 1) << 8);
        writes.append({byteAt(*it, Frame::DataTypeOffset), byteAt(*it, Frame::ChannelOffset),
                       byteAt(*it, Frame::PieceOffset), it->mid(Frame::HeaderSize, size)});
    }
    return writes;
}

// Every write the device received for what the action queued: a read queued after it marks
// the end, since the queue goes out in order.
inline QList<Write> writesOf(MessageModel& model, const std::function<void()>& action)
{
    device().clearLog();
    action();
    model.ReadSystemData(SystemData5Block, nullptr, 0);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        const QList<QByteArray> frames = device().receivedFrames();
        const auto marker = std::find_if(frames.begin(), frames.end(), isMarker);
        if (marker != frames.end())
            return writesIn(frames.begin(), marker);
        QTest::qWait(2);
    }
    qWarning("the marker frame never arrived");
    return {};
}

// The (channel, piece) of each write, in order.
inline QList<QPair<int, int>> piecesOf(const QList<Write>& writes)
{
    QList<QPair<int, int>> pieces;
    for (const Write& w : writes)
        pieces.append({w.channel, w.piece});
    return pieces;
}

inline QByteArray recordPiece(const void* record, int piece)
{
    return QByteArray(static_cast<const char*>(record) + 8 * piece, 8);
}

} // namespace dialogtest

#endif // DIALOGFIXTURE_H
