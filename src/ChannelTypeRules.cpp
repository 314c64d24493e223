/*
 * Decides which channel types clash, using the label tables: a composite type covers the types
 * listed for it, and two types overlap when they are equal or either covers the other.
 */
#include "ChannelTypeRules.h"

#include "LabelTables.h"

namespace {
bool IsType(int type)
{
    return type >= 1 && type < kChannelTypeCount;
}
} // namespace

int SpeakerPosition(int type)
{
    // Types out of the table's range give position 0.
    if (type < 0 || type >= kChannelTypeCount)
        return 0;
    return g_channelTypeTable[type].carViewPosition;
}

bool ChannelTypeCovers(int a, int b)
{
    // Every composite entry equal to a is checked, not only the first; a type never listed as
    // composite covers nothing.
    for (int k = 0; k < kCompositeChannelTypeCount; ++k) {
        if (g_compositeChannelTypes[k] != a)
            continue;
        const OverlappedTypes& covered = g_overlappedChannelTypes[k];
        for (int i = 0; i < covered.count; ++i) {
            if (covered.types[i] == b)
                return true;
        }
    }
    return false;
}

bool ChannelTypesOverlap(int a, int b)
{
    if (!IsType(a) || !IsType(b))
        return false;
    return a == b || ChannelTypeCovers(a, b) || ChannelTypeCovers(b, a);
}

bool ChannelTypeOffered(int type, const QMap<int, int>& channelTypes, int selectedChannel)
{
    if (!IsType(type))
        return false;
    for (auto it = channelTypes.cbegin(); it != channelTypes.cend(); ++it) {
        // Another channel blocks the type if its type overlaps it; the selected channel's own
        // entry blocks only the type it already has.
        if (it.key() == selectedChannel ? it.value() == type
                                        : ChannelTypesOverlap(type, it.value()))
            return false;
    }
    return true;
}
