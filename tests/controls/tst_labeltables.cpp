/*
 * Checks the static tables in LabelTables for consistency with each other, then checks that
 * translatedLabel looks texts up in the "QObject" translation context. The tables covered are
 * channel types and the crossover and input-mix defaults they point into, car-view positions,
 * composite and overlapped type pairs, frequency axes, colour strings and source texts. Most tests
 * loop over a whole table to check ranges and cross-references. A few entries are pinned by value,
 * so a reordered or edited row shows up as a failure.
 */
#include "LabelTables.h"

#include <QColor>
#include <QCoreApplication>
#include <QSet>
#include <QTranslator>
#include <QtTest>

namespace {

// Answers every "QObject" text with a marked copy, so the context of a lookup shows.
class MarkingTranslator : public QTranslator
{
public:
    // An empty QString means no translation, so lookups in any other context fall back to the
    // source text. The bracketed copy proves the context was "QObject".
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        return QStringLiteral("[%1]").arg(QString::fromUtf8(sourceText));
    }
};

bool isMixLevel(int level)
{
    // The only levels allowed in an input-mix row.
    return level == 0 || level == 50 || level == 100;
}

} // namespace

class tst_LabelTables : public QObject
{
    Q_OBJECT

private slots:
    void channelTypeRowsIndexValidRows();
    void channelTypeCarViewPositions();
    void typeDefaultsOfMonoSubwoofer();
    void overlapPairs();
    void inputMixRows();
    void axisAndBandFrequencies();
    void textsAreSourceTexts();
    void coloursAreValid();
    void labelsTranslateInQObjectContext();
};

void tst_LabelTables::channelTypeRowsIndexValidRows()
{
    // For every type, crossoverRow and mixRow must index rows that exist, and group 0 is used by
    // type 0 alone.
    for (int type = 0; type < kChannelTypeCount; ++type) {
        const ChannelTypeInfo& info = g_channelTypeTable[type];
        QVERIFY2(info.crossoverRow >= 0 && info.crossoverRow < kCrossoverDefaultCount,
                 qPrintable(QString::number(type)));
        QVERIFY2(info.mixRow >= 0 && info.mixRow < kInputMixDefaultCount,
                 qPrintable(QString::number(type)));
        QVERIFY(info.group >= 0 && info.group <= 8);
        QCOMPARE(info.group == 0, type == 0);
    }
    for (const CrossoverDefaults& row : g_crossoverDefaults) {
        // Each crossover row must have a high-pass frequency between 20 and its own low-pass
        // frequency, a low-pass frequency of at most 20000, and both slopes valid indexes into the
        // slope names.
        QVERIFY(row.highPassHz >= 20 && row.highPassHz <= row.lowPassHz);
        QVERIFY(row.lowPassHz <= 20000);
        QVERIFY(row.highPassSlope >= 0 && row.highPassSlope < kSlopeCount);
        QVERIFY(row.lowPassSlope >= 0 && row.lowPassSlope < kSlopeCount);
    }
}

void tst_LabelTables::channelTypeCarViewPositions()
{
    // Every position lies in 0..kCarViewPositionCount, so a set of kCarViewPositionCount + 1
    // distinct values means every position is used.
    QSet<int> used;
    for (int type = 0; type < kChannelTypeCount; ++type) {
        const int position = g_channelTypeTable[type].carViewPosition;
        QCOMPARE(position == 0, type == 0);
        QVERIFY(position >= 0 && position <= kCarViewPositionCount);
        used.insert(position);
    }
    // Every car-view widget 1..22 stands for at least one type.
    QCOMPARE(used.size(), kCarViewPositionCount + 1);
    // Several types may share one widget: types 1 and 4 share one, and types 3 and 6 are both at
    // 5.
    QCOMPARE(g_channelTypeTable[1].carViewPosition, g_channelTypeTable[4].carViewPosition);
    QCOMPARE(g_channelTypeTable[3].carViewPosition, 5);
    QCOMPARE(g_channelTypeTable[6].carViewPosition, 5);
}

void tst_LabelTables::typeDefaultsOfMonoSubwoofer()
{
    // Follows type 24's row indexes into the other tables. Slope index 3 is pinned to the
    // "24dB/Oct" name. The mix row gives 50 to inputs 0, 1 and 12 upward, and 0 to inputs 2 to 11.
    const ChannelTypeInfo& sub = g_channelTypeTable[24];
    const CrossoverDefaults& crossover = g_crossoverDefaults[sub.crossoverRow];
    QCOMPARE(crossover.highPassHz, 25);
    QCOMPARE(crossover.lowPassHz, 70);
    QCOMPARE(crossover.highPassSlope, 3);
    QCOMPARE(crossover.lowPassSlope, 3);
    QCOMPARE(QString::fromUtf8(g_slopeNames[crossover.highPassSlope]), QStringLiteral("24dB/Oct"));
    for (int input = 0; input < kInputChannelCount; ++input) {
        const bool half = input <= 1 || input >= 12;
        QCOMPARE(g_inputMixDefaults[sub.mixRow][input], half ? 50 : 0);
    }
}

void tst_LabelTables::overlapPairs()
{
    // The two arrays run in parallel: entry k of g_overlappedChannelTypes lists the simple types
    // that composite k covers. The set also shows that no composite is listed twice.
    QSet<int> composites;
    for (int k = 0; k < kCompositeChannelTypeCount; ++k) {
        const int composite = g_compositeChannelTypes[k];
        QVERIFY(composite >= 1 && composite < kChannelTypeCount);
        composites.insert(composite);
        const OverlappedTypes& overlapped = g_overlappedChannelTypes[k];
        QVERIFY(overlapped.count >= 1 && overlapped.count <= kMaxOverlappedTypes);
        for (int i = 0; i < overlapped.count; ++i) {
            const int simple = overlapped.types[i];
            QVERIFY(simple >= 1 && simple < kChannelTypeCount);
            QVERIFY(simple != composite);
            // Overlapping types belong to the same menu group.
            QCOMPARE(g_channelTypeTable[simple].group, g_channelTypeTable[composite].group);
        }
    }
    QCOMPARE(composites.size(), kCompositeChannelTypeCount);
    // Type 25 appears in no overlap entry, neither as a composite nor as a covered type.
    QVERIFY(!composites.contains(25));
    for (const OverlappedTypes& overlapped : g_overlappedChannelTypes) {
        for (int i = 0; i < overlapped.count; ++i)
            QVERIFY(overlapped.types[i] != 25);
    }
    // Pins two entries: the third composite covers five types, and the tenth lists 23 second.
    QCOMPARE(g_overlappedChannelTypes[2].count, 5);
    QCOMPARE(g_overlappedChannelTypes[9].types[1], 23);
}

void tst_LabelTables::inputMixRows()
{
    for (int row = 0; row < kInputMixDefaultCount; ++row) {
        int full = 0;
        for (int input = 0; input < kInputChannelCount; ++input) {
            QVERIFY(isMixLevel(g_inputMixDefaults[row][input]));
            full += g_inputMixDefaults[row][input] == 100;
        }
        // Rows 0 and 5 hold no 100 level; every other row holds exactly six.
        QCOMPARE(full, row == 0 || row == 5 ? 0 : 6);
    }
    QCOMPARE(g_inputMixDefaults[3][2], 100);
    QCOMPARE(g_inputMixDefaults[4][3], 100);
    QCOMPARE(g_inputMixDefaults[7][21], 100);
    QCOMPARE(g_inputMixDefaults[6][20], 100);
}

void tst_LabelTables::axisAndBandFrequencies()
{
    // Tick values must rise strictly. The labels run in parallel with them, for example index 10
    // is 1000 labelled "1K".
    for (int i = 1; i < kFrequencyTickCount; ++i)
        QVERIFY(g_frequencyTicks[i] > g_frequencyTicks[i - 1]);
    QCOMPARE(QString::fromUtf8(g_frequencyTickLabels[10]), QStringLiteral("1K"));
    QCOMPARE(g_frequencyTicks[10], 1000.0);
    QCOMPARE(QString::fromUtf8(g_frequencyTickLabels[17]), QStringLiteral("20K"));
    // Band centres rise strictly from 20 at index 0 to 20000 at index 30.
    for (int i = 1; i < kEqBandCount; ++i)
        QVERIFY(g_defaultEqFrequencies[i] > g_defaultEqFrequencies[i - 1]);
    QCOMPARE(g_defaultEqFrequencies[0], 20.0);
    QCOMPARE(g_defaultEqFrequencies[2], 32.0);
    QCOMPARE(g_defaultEqFrequencies[30], 20000.0);
}

void tst_LabelTables::textsAreSourceTexts()
{
    // Tables hold untranslated UTF-8 source texts, so they are compared through fromUtf8. Channel
    // type names must all differ: the set size must equal the type count.
    QCOMPARE(QString::fromUtf8(g_channelTypeTable[0].name), QStringLiteral("空"));
    QCOMPARE(QString::fromUtf8(g_channelTypeTable[15].name), QStringLiteral("后左全频"));
    QCOMPARE(QString::fromUtf8(g_channelTypeTable[28].name), QStringLiteral("右天空声道"));
    QCOMPARE(QString::fromUtf8(g_slopeNames[kSlopeOff]), QStringLiteral("关闭"));
    QCOMPARE(QString::fromUtf8(g_filterTypeNames[0]), QStringLiteral("宁克锐"));
    QCOMPARE(QString::fromUtf8(g_inputSourceNames[6]), QStringLiteral("OTG"));
    QCOMPARE(QString::fromUtf8(g_setupMenuItems[3]), QStringLiteral("开机默认音源"));
    QCOMPARE(QString::fromUtf8(g_inputChannelNames[11]), QStringLiteral("高电平12"));
    QCOMPARE(QString::fromUtf8(g_inputChannelNames[21]), QStringLiteral("OTG右"));
    QSet<QString> names;
    for (const ChannelTypeInfo& info : g_channelTypeTable)
        names.insert(QString::fromUtf8(info.name));
    QCOMPARE(names.size(), kChannelTypeCount);
    // The index starts empty, and value() on a missing key gives a null pointer.
    QVERIFY(g_setupMenuIndex.isEmpty());
    QCOMPARE(g_setupMenuIndex.value(QStringLiteral("关于")), nullptr);
}

void tst_LabelTables::coloursAreValid()
{
    // QVERIFY2 prints the colour string that failed.
    for (const char* colour : g_curveColours)
        QVERIFY2(QColor::isValidColor(QLatin1String(colour)), colour);
    QCOMPARE(QString::fromLatin1(g_curveColours[11]), QStringLiteral("#7e0043"));
    QCOMPARE(QString::fromLatin1(g_rgbColours[0]), QStringLiteral("rgb(210, 35, 179)"));
}

void tst_LabelTables::labelsTranslateInQObjectContext()
{
    // Without a translator the source text comes back. The translator is removed before it goes
    // out of scope, and the last check shows the fallback returns.
    QCOMPARE(translatedLabel(g_slopeNames[kSlopeOff]), QStringLiteral("关闭"));
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QCOMPARE(translatedLabel(g_channelTypeTable[15].name), QStringLiteral("[后左全频]"));
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(translatedLabel(g_channelTypeTable[15].name), QStringLiteral("后左全频"));
}

QTEST_GUILESS_MAIN(tst_LabelTables)
#include "tst_labeltables.moc"
