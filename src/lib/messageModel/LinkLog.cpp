/*
 * Defines the frame-trace logging category. Because it starts at info level, its qCDebug traces
 * stay off unless enabled.
 */
#include "LinkLog.h"

Q_LOGGING_CATEGORY(lcLinkFrames, "dsp.link.frames", QtInfoMsg)
