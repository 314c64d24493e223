#pragma once

// An opt-in log of where the start-up and a language switch spend their time. With the
// environment variable DSP_STAGE_LOG set, each mark logs one line
//   stage <name> <ms since the previous mark> at <ns of the monotonic clock>
// Unset, a mark costs the test of one flag.
namespace StageLog {
void mark(const char* stage);
} // namespace StageLog
