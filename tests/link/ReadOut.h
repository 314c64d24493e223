#ifndef READOUT_H
#define READOUT_H

#include "MessageModel.h"

namespace linktest {

// The reads the main window queues after each identification, in its order: 35 frames.
inline void queueReadOut(MessageModel& m)
{
    for (ChannelId b : {SystemData1Block, SystemData3Block, SystemData4Block, SystemData5Block})
        m.ReadSystemData(b, nullptr, 0);
    m.ReadUserGroupNames();
    for (int ch = 0; ch < 12; ++ch)
        m.ReadOutputData(ChannelId(ch));
    m.ReadSystemData(SystemData2Block, nullptr, 0);
    for (int ch = 0; ch < 12; ++ch)
        m.ReadInputData(ChannelId(ch));
}

} // namespace linktest

#endif // READOUT_H
