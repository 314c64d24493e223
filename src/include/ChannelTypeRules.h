#pragma once

#include <QMap>

// Rules on speaker types 0..28 that need no window. Values outside 0..28 are no type.

// Car-view position 1..22 of a type; 0 for the empty type and values outside 0..28.
int SpeakerPosition(int type);

// True when a is a composite type whose list holds b.
bool ChannelTypeCovers(int a, int b);

// True when a and b are the same type 1..28 or one covers the other.
bool ChannelTypesOverlap(int a, int b);

// Whether the type menu offers type (1..28) to the selected channel: no other channel
// (channel -> type) holds it, a type it covers or a composite covering it. The type the
// selected channel holds stays taken.
bool ChannelTypeOffered(int type, const QMap<int, int>& channelTypes, int selectedChannel);
