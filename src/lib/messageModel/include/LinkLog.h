#ifndef LINKLOG_H
#define LINKLOG_H

#include <QLoggingCategory>

// Lines written for every frame, report or status poll. Their debug level is off unless
// asked for (QT_LOGGING_RULES="dsp.link.frames.debug=true"); everything else logs in the
// default category.
Q_DECLARE_LOGGING_CATEGORY(lcLinkFrames)

#endif // LINKLOG_H
