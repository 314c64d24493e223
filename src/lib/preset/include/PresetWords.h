#ifndef PRESETWORDS_H
#define PRESETWORDS_H

#include "PresetFault.h"
#include "RecordRanges.h"

#include <QCoreApplication>
#include <QString>

// What a preset fault means, in the words of the interface language: the place first (group
// or live settings, channel, band, field), the key path as detail.
class PresetWords
{
    Q_DECLARE_TR_FUNCTIONS(PresetWords)

public:
    // "音效组3，输出通道5，电平" for "outPuts[3].outPut[4].gain".
    static QString place(const QString& path);
    // What was wrong at the broken place.
    static QString problem(const PresetFault& fault);
    // The message of a file refused for a broken structure.
    static QString refusal(const PresetFault& fault);
    // The question asked of a complete file with values out of range.
    static QString rangeQuestion(const PresetFault& fault);
    // The notice of values a device holds outside the ranges the window shows.
    static QString storedValues(const RecordRanges::Report& report);

private:
    static QString withFirstOutside(const QString& text, int count, const QString& path,
                                    double value, qint64 min, qint64 max);
};

#endif // PRESETWORDS_H
