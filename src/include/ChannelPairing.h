#pragma once

#include <QList>
#include <QMap>
#include <QPair>

// The linked output pairs for the speaker types of the channels (channel -> type, -1 unknown,
// 0 undefined): every channel c whose type name holds "左" with every other channel d whose
// type name equals c's once "左" and "右" are taken out of both; ascending in c, then d.
QList<QPair<int, int>> LinkedChannelPairs(const QMap<int, int>& channelTypes);
