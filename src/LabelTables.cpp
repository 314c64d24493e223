/*
 * Holds the fixed lookup tables of the interface: translatable label texts, frequency axis ticks,
 * channel-type and crossover defaults, input mix presets, curve and link colours, and default EQ
 * band frequencies. The texts are marked with QT_TRANSLATE_NOOP in the QObject context and
 * translated only when shown, through translatedLabel. A table therefore keeps the source text
 * while the user sees the current language. Several tables are sized by the same count constant
 * and line up entry for entry.
 */
#include "LabelTables.h"

#include <QCoreApplication>

// Entry i spells out g_frequencyTicks[i], with 1000 as 1K and 20000 as 20K. Both tables have 18
// entries and must stay in step.
const char* const g_frequencyTickLabels[kFrequencyTickCount] = {
    QT_TRANSLATE_NOOP("QObject", "20"),  QT_TRANSLATE_NOOP("QObject", "30"),
    QT_TRANSLATE_NOOP("QObject", "40"),  QT_TRANSLATE_NOOP("QObject", "50"),
    QT_TRANSLATE_NOOP("QObject", "70"),  QT_TRANSLATE_NOOP("QObject", "100"),
    QT_TRANSLATE_NOOP("QObject", "200"), QT_TRANSLATE_NOOP("QObject", "300"),
    QT_TRANSLATE_NOOP("QObject", "500"), QT_TRANSLATE_NOOP("QObject", "700"),
    QT_TRANSLATE_NOOP("QObject", "1K"),  QT_TRANSLATE_NOOP("QObject", "2K"),
    QT_TRANSLATE_NOOP("QObject", "3K"),  QT_TRANSLATE_NOOP("QObject", "4K"),
    QT_TRANSLATE_NOOP("QObject", "5K"),  QT_TRANSLATE_NOOP("QObject", "7K"),
    QT_TRANSLATE_NOOP("QObject", "10K"), QT_TRANSLATE_NOOP("QObject", "20K"),
};

const double g_frequencyTicks[kFrequencyTickCount] = {
    20, 30, 40, 50, 70, 100, 200, 300, 500, 700, 1000, 2000, 3000, 4000, 5000, 7000, 10000, 20000,
};

// There are seven source names, marked for translation like the other labels.
const char* const g_inputSourceNames[kInputSourceCount] = {
    QT_TRANSLATE_NOOP("QObject", "高电平"), QT_TRANSLATE_NOOP("QObject", "低电平"),
    QT_TRANSLATE_NOOP("QObject", "蓝牙"),   QT_TRANSLATE_NOOP("QObject", "光纤"),
    QT_TRANSLATE_NOOP("QObject", "同轴"),   QT_TRANSLATE_NOOP("QObject", "播放器"),
    QT_TRANSLATE_NOOP("QObject", "OTG"),
};

// Eight slopes in steps of 6 dB/Oct come first, then the off entry last.
const char* const g_slopeNames[kSlopeCount] = {
    QT_TRANSLATE_NOOP("QObject", "6dB/Oct"),  QT_TRANSLATE_NOOP("QObject", "12dB/Oct"),
    QT_TRANSLATE_NOOP("QObject", "18dB/Oct"), QT_TRANSLATE_NOOP("QObject", "24dB/Oct"),
    QT_TRANSLATE_NOOP("QObject", "30dB/Oct"), QT_TRANSLATE_NOOP("QObject", "36dB/Oct"),
    QT_TRANSLATE_NOOP("QObject", "42dB/Oct"), QT_TRANSLATE_NOOP("QObject", "48dB/Oct"),
    QT_TRANSLATE_NOOP("QObject", "关闭"),
};

const char* const g_filterTypeNames[kFilterTypeCount] = {
    QT_TRANSLATE_NOOP("QObject", "宁克锐"),
    QT_TRANSLATE_NOOP("QObject", "贝塞尔"),
    QT_TRANSLATE_NOOP("QObject", "巴特沃斯"),
};

// Rows whose names share a speaker position share their first value; the empty type has 0.
const ChannelTypeInfo g_channelTypeTable[kChannelTypeCount] = {
    {0, QT_TRANSLATE_NOOP("QObject", "空"), 0, 12, 0},
    {1, QT_TRANSLATE_NOOP("QObject", "前左高频"), 1, 0, 1},
    {1, QT_TRANSLATE_NOOP("QObject", "前左中频"), 3, 1, 1},
    {1, QT_TRANSLATE_NOOP("QObject", "前左低频"), 5, 2, 1},
    {1, QT_TRANSLATE_NOOP("QObject", "前左中高频"), 1, 3, 1},
    {1, QT_TRANSLATE_NOOP("QObject", "前左中低频"), 5, 4, 1},
    {1, QT_TRANSLATE_NOOP("QObject", "前左全频"), 5, 10, 1},
    {2, QT_TRANSLATE_NOOP("QObject", "前右高频"), 2, 0, 2},
    {2, QT_TRANSLATE_NOOP("QObject", "前右中频"), 4, 1, 2},
    {2, QT_TRANSLATE_NOOP("QObject", "前右低频"), 6, 2, 2},
    {2, QT_TRANSLATE_NOOP("QObject", "前右中高频"), 2, 3, 2},
    {2, QT_TRANSLATE_NOOP("QObject", "前右中低频"), 6, 4, 2},
    {2, QT_TRANSLATE_NOOP("QObject", "前右全频"), 6, 10, 2},
    {3, QT_TRANSLATE_NOOP("QObject", "后左高频"), 7, 0, 3},
    {3, QT_TRANSLATE_NOOP("QObject", "后左低频"), 9, 2, 3},
    {3, QT_TRANSLATE_NOOP("QObject", "后左全频"), 11, 11, 3},
    {4, QT_TRANSLATE_NOOP("QObject", "后右高频"), 8, 0, 4},
    {4, QT_TRANSLATE_NOOP("QObject", "后右低频"), 10, 2, 4},
    {4, QT_TRANSLATE_NOOP("QObject", "后右全频"), 12, 11, 4},
    {5, QT_TRANSLATE_NOOP("QObject", "中置高频"), 13, 0, 5},
    {5, QT_TRANSLATE_NOOP("QObject", "中置中频"), 14, 8, 5},
    {5, QT_TRANSLATE_NOOP("QObject", "中置中高频"), 15, 9, 5},
    {6, QT_TRANSLATE_NOOP("QObject", "左超低"), 16, 5, 1},
    {6, QT_TRANSLATE_NOOP("QObject", "右超低"), 18, 5, 2},
    {6, QT_TRANSLATE_NOOP("QObject", "超低"), 17, 5, 5},
    {7, QT_TRANSLATE_NOOP("QObject", "左环绕"), 19, 8, 6},
    {7, QT_TRANSLATE_NOOP("QObject", "右环绕"), 20, 8, 7},
    {8, QT_TRANSLATE_NOOP("QObject", "左天空声道"), 21, 8, 1},
    {8, QT_TRANSLATE_NOOP("QObject", "右天空声道"), 22, 8, 2},
};

// Thirteen rows are listed, and in every row the first value is below the second.
const CrossoverDefaults g_crossoverDefaults[kCrossoverDefaultCount] = {
    {3000, 20000, 3, kSlopeOff},
    {500, 3000, 3, 3},
    {60, 500, 3, 3},
    {500, 20000, 3, kSlopeOff},
    {60, 3000, 3, 3},
    {25, 70, 3, 3},
    {5000, 6000, 3, 3},
    {20, 20000, kSlopeOff, kSlopeOff},
    {300, 3000, 3, 3},
    {350, 20000, 3, kSlopeOff},
    {70, 20000, 3, kSlopeOff},
    {80, 20000, 3, kSlopeOff},
    {20, 20000, kSlopeOff, kSlopeOff},
};

// Columns: high-level 1..12, low-level L/R, Bluetooth L/R, digital L/R, player L/R, OTG L/R.
const int g_inputMixDefaults[kInputMixDefaultCount][kInputChannelCount] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100, 0},
    {0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100},
    {0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100, 0},
    {0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100},
    {50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50},
    {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100, 0},
    {0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100},
};

// Entry i of this list goes with entry i of g_overlappedChannelTypes, since both are sized by
// kCompositeChannelTypeCount.
const int g_compositeChannelTypes[kCompositeChannelTypeCount] = {4,  5,  6,  10, 11,
                                                                 12, 15, 18, 21, 24};

// In every row the leading number equals how many values follow it.
const OverlappedTypes g_overlappedChannelTypes[kCompositeChannelTypeCount] = {
    {3, {1, 2, 5}},         {2, {2, 3}},   {5, {1, 2, 3, 4, 5}}, {3, {7, 8, 11}}, {2, {8, 9}},
    {5, {7, 8, 9, 10, 11}}, {2, {13, 14}}, {2, {16, 17}},        {2, {19, 20}},   {2, {22, 23}},
};

// Seven setup menu entries, translated at display time like the other labels.
const char* const g_setupMenuItems[kSetupMenuItemCount] = {
    QT_TRANSLATE_NOOP("QObject", "固件更新"), QT_TRANSLATE_NOOP("QObject", "高级"),
    QT_TRANSLATE_NOOP("QObject", "输入EQ"),   QT_TRANSLATE_NOOP("QObject", "开机默认音源"),
    QT_TRANSLATE_NOOP("QObject", "音源音量"), QT_TRANSLATE_NOOP("QObject", "自定义音源"),
    QT_TRANSLATE_NOOP("QObject", "关于"),
};

// Twenty-two names in the column order of g_inputMixDefaults: twelve high-level inputs, then left
// and right of each other source.
const char* const g_inputChannelNames[kInputChannelCount] = {
    QT_TRANSLATE_NOOP("QObject", "高电平1"),  QT_TRANSLATE_NOOP("QObject", "高电平2"),
    QT_TRANSLATE_NOOP("QObject", "高电平3"),  QT_TRANSLATE_NOOP("QObject", "高电平4"),
    QT_TRANSLATE_NOOP("QObject", "高电平5"),  QT_TRANSLATE_NOOP("QObject", "高电平6"),
    QT_TRANSLATE_NOOP("QObject", "高电平7"),  QT_TRANSLATE_NOOP("QObject", "高电平8"),
    QT_TRANSLATE_NOOP("QObject", "高电平9"),  QT_TRANSLATE_NOOP("QObject", "高电平10"),
    QT_TRANSLATE_NOOP("QObject", "高电平11"), QT_TRANSLATE_NOOP("QObject", "高电平12"),
    QT_TRANSLATE_NOOP("QObject", "低电平左"), QT_TRANSLATE_NOOP("QObject", "低电平右"),
    QT_TRANSLATE_NOOP("QObject", "蓝牙左"),   QT_TRANSLATE_NOOP("QObject", "蓝牙右"),
    QT_TRANSLATE_NOOP("QObject", "数字左"),   QT_TRANSLATE_NOOP("QObject", "数字右"),
    QT_TRANSLATE_NOOP("QObject", "播放器左"), QT_TRANSLATE_NOOP("QObject", "播放器右"),
    QT_TRANSLATE_NOOP("QObject", "OTG左"),    QT_TRANSLATE_NOOP("QObject", "OTG右"),
};

// Twelve hex colours, one per output channel index.
const char* const g_curveColours[kOutputChannelCount] = {
    "#01b135", "#66ff00", "#ffd800", "#ff8400", "#ee0101", "#03bec0",
    "#0090ff", "#002aff", "#8957a1", "#640ab1", "#d223b3", "#7e0043",
};

// Six colours written in rgb() notation rather than the hex form above.
const char* const g_rgbColours[kLinkColourCount] = {
    "rgb(210, 35, 179)", "rgb(0, 144, 255)", "rgb(0, 216, 208)",
    "rgb(1, 177, 53)",   "rgb(255, 216, 0)", "rgb(238, 1, 1)",
};

// The 31 standard one-third-octave centre frequencies from 20 Hz to 20 kHz.
const double g_defaultEqFrequencies[kEqBandCount] = {
    20,   25,   32,   40,   50,   63,    80,    100,   125,   160,  200,
    250,  315,  400,  500,  630,  800,   1000,  1250,  1600,  2000, 2500,
    3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};

// The map is global, so it lives for the whole program; QMap does not delete the QAction pointers
// it holds.
QMap<QString, QAction*> g_setupMenuIndex;

QString translatedLabel(const char* sourceText)
{
    // The context must stay "QObject", as in every QT_TRANSLATE_NOOP above; otherwise the lookup
    // finds no translation and returns the source text.
    return QCoreApplication::translate("QObject", sourceText);
}
