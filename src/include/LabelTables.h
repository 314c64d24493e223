#pragma once

#include <QMap>
#include <QString>

class QAction;

// Fixed vocabulary and per-type defaults. Every text is an untranslated source text; show it
// through translatedLabel() (context "QObject") when it is put into a widget.

constexpr int kFrequencyTickCount = 18;
constexpr int kInputSourceCount = 7;
constexpr int kSlopeCount = 9;
constexpr int kSlopeOff = 8;
constexpr int kFilterTypeCount = 3;
constexpr int kChannelTypeCount = 29;
constexpr int kCarViewPositionCount = 22;
constexpr int kCrossoverDefaultCount = 13;
constexpr int kInputMixDefaultCount = 8;
constexpr int kInputChannelCount = 22;
constexpr int kCompositeChannelTypeCount = 10;
constexpr int kMaxOverlappedTypes = 5;
constexpr int kSetupMenuItemCount = 7;
constexpr int kOutputChannelCount = 12;
constexpr int kLinkColourCount = 6;
constexpr int kEqBandCount = 31;

// One speaker type: its submenu, name, car-view position and default rows.
struct ChannelTypeInfo
{
    int group;           // submenu 1..8 of the speaker-type menu, 0 for the empty type
    const char* name;    // source text
    int carViewPosition; // 1..22; 0 means no car-view widget
    int crossoverRow;    // row of g_crossoverDefaults
    int mixRow;          // row of g_inputMixDefaults
};

// Crossover set when a speaker type is chosen; slopes index g_slopeNames.
struct CrossoverDefaults
{
    int highPassHz;
    int lowPassHz;
    int highPassSlope;
    int lowPassSlope;
};

// The simple types a composite type covers.
struct OverlappedTypes
{
    int count;
    int types[kMaxOverlappedTypes];
};

extern const char* const g_frequencyTickLabels[kFrequencyTickCount];
extern const double g_frequencyTicks[kFrequencyTickCount];
extern const char* const g_inputSourceNames[kInputSourceCount];
extern const char* const g_slopeNames[kSlopeCount];
extern const char* const g_filterTypeNames[kFilterTypeCount];
extern const ChannelTypeInfo g_channelTypeTable[kChannelTypeCount];
extern const CrossoverDefaults g_crossoverDefaults[kCrossoverDefaultCount];
extern const int g_inputMixDefaults[kInputMixDefaultCount][kInputChannelCount];
extern const int g_compositeChannelTypes[kCompositeChannelTypeCount];
extern const OverlappedTypes g_overlappedChannelTypes[kCompositeChannelTypeCount];
extern const char* const g_setupMenuItems[kSetupMenuItemCount];
extern const char* const g_inputChannelNames[kInputChannelCount];
extern const char* const g_curveColours[kOutputChannelCount];
extern const char* const g_rgbColours[kLinkColourCount];
extern const double g_defaultEqFrequencies[kEqBandCount];

// Settings-menu actions by the source text of their entry; filled by the main window.
extern QMap<QString, QAction*> g_setupMenuIndex;

// The text in the current language (translation context "QObject").
QString translatedLabel(const char* sourceText);
