/*
 * Lists pairs of output channels whose type names are the same once the left and right side marks
 * are removed, the first channel of each pair being one whose type name carries the left mark.
 */
#include "ChannelPairing.h"

#include "LabelTables.h"

#include <QString>

namespace {
const QChar kLeft(0x5DE6);  // 左
const QChar kRight(0x53F3); // 右

bool knownType(int type)
{
    return type > 0 && type < kChannelTypeCount;
}

QString typeName(int type)
{
    return QString::fromUtf8(g_channelTypeTable[type].name);
}

QString withoutSides(int type)
{
    QString name = typeName(type);
    name.remove(kLeft);
    name.remove(kRight);
    return name;
}
} // namespace

// Each left-marked channel c is paired with every other channel d, in channel order, whose
// stripped name equals c's. Channels missing from the map read as -1 and are skipped, as is type
// 0.
QList<QPair<int, int>> LinkedChannelPairs(const QMap<int, int>& channelTypes)
{
    QList<QPair<int, int>> pairs;
    for (int c = 0; c < kOutputChannelCount; ++c) {
        const int left = channelTypes.value(c, -1);
        if (!knownType(left) || !typeName(left).contains(kLeft))
            continue;
        for (int d = 0; d < kOutputChannelCount; ++d) {
            const int other = channelTypes.value(d, -1);
            if (d != c && knownType(other) && withoutSides(left) == withoutSides(other))
                pairs.append({c, d});
        }
    }
    return pairs;
}
