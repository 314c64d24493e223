#ifndef MESSAGE_H
#define MESSAGE_H

#include <QByteArray>
#include <QMetaType>
#include <cstdint>

// One queued frame. The bytes are held by the entry itself (implicitly shared), so a copy
// taken from the queue stays valid after the entry has left it.
struct Message
{
    Message() = default;
    explicit Message(const QByteArray& frame)
        : bytes(frame), data(reinterpret_cast<const uint8_t*>(bytes.constData())),
          size(bytes.size())
    {
    }

    QByteArray bytes;
    const uint8_t* data = nullptr;
    int size = 0;
    // Frames of a batch (not 0) are never thinned; diverted ones have their replies kept
    // from the live records.
    int batch = 0;
    bool diverted = false;
};

Q_DECLARE_METATYPE(Message)

#endif // MESSAGE_H
