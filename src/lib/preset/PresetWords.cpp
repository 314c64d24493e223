/*
 * Turns the key paths and faults that preset reading produces into translatable sentences for the
 * user. place splits a dotted path into steps, renders each one through stepWords and fieldWord,
 * and joins the results. problem describes what was wrong at that place, and refusal,
 * rangeQuestion and storedValues combine both into full messages. Field words come from a fixed
 * table translated under the PresetWords context, numbered mixer and speaker keys are built from a
 * pattern, and a key with no word is shown as it stands.
 */
#include "PresetWords.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {
// Translation context for the table's entries; it must match the context named in each
// QT_TRANSLATE_NOOP, or the lookups find no translation.
const char* const kContext = "PresetWords";

// The fields of the records in words; numbered keys ("IN3Vol", "out7Spktype") apart.
const QHash<QString, const char*>& fieldWords()
{
    // Built on the first call and kept. The values are untranslated source texts, so each lookup
    // translates into the current language.
    static const QHash<QString, const char*> words = {
        {"freq", QT_TRANSLATE_NOOP("PresetWords", "频率")},
        {"level", QT_TRANSLATE_NOOP("PresetWords", "增益")},
        {"bw", QT_TRANSLATE_NOOP("PresetWords", "Q值")},
        {"shfDb", QT_TRANSLATE_NOOP("PresetWords", "搁架增益")},
        {"type", QT_TRANSLATE_NOOP("PresetWords", "频段类型")},
        {"mute", QT_TRANSLATE_NOOP("PresetWords", "静音")},
        {"polar", QT_TRANSLATE_NOOP("PresetWords", "相位")},
        {"gain", QT_TRANSLATE_NOOP("PresetWords", "电平")},
        {"delay", QT_TRANSLATE_NOOP("PresetWords", "延时")},
        {"polarS", QT_TRANSLATE_NOOP("PresetWords", "附加相位")},
        {"hFreq", QT_TRANSLATE_NOOP("PresetWords", "高通频率")},
        {"hFilter", QT_TRANSLATE_NOOP("PresetWords", "高通类型")},
        {"hLevel", QT_TRANSLATE_NOOP("PresetWords", "高通斜率")},
        {"lFreq", QT_TRANSLATE_NOOP("PresetWords", "低通频率")},
        {"lFilter", QT_TRANSLATE_NOOP("PresetWords", "低通类型")},
        {"lLevel", QT_TRANSLATE_NOOP("PresetWords", "低通斜率")},
        {"AllPassType", QT_TRANSLATE_NOOP("PresetWords", "全通类型")},
        {"AllPassQ", QT_TRANSLATE_NOOP("PresetWords", "全通Q值")},
        {"AllPassHz", QT_TRANSLATE_NOOP("PresetWords", "全通频率")},
        {"reserved", QT_TRANSLATE_NOOP("PresetWords", "保留字节")},
        {"feedback", QT_TRANSLATE_NOOP("PresetWords", "反馈")},
        {"mode", QT_TRANSLATE_NOOP("PresetWords", "模式")},
        {"valume", QT_TRANSLATE_NOOP("PresetWords", "灵敏度")},
        {"name", QT_TRANSLATE_NOOP("PresetWords", "名称")},
        {"inputSource", QT_TRANSLATE_NOOP("PresetWords", "主音源")},
        {"RemoutTimer", QT_TRANSLATE_NOOP("PresetWords", "遥控定时")},
        {"mainVol", QT_TRANSLATE_NOOP("PresetWords", "总音量")},
        {"IsAPEn", QT_TRANSLATE_NOOP("PresetWords", "内置功放开关")},
        {"MainvolMuteFlg", QT_TRANSLATE_NOOP("PresetWords", "总静音")},
        {"IsAutoBT", QT_TRANSLATE_NOOP("PresetWords", "自动蓝牙")},
        {"Ismixer", QT_TRANSLATE_NOOP("PresetWords", "混音标志")},
        {"DynamicEQHolder", QT_TRANSLATE_NOOP("PresetWords", "动态EQ阈值")},
        {"DynamicEQQ", QT_TRANSLATE_NOOP("PresetWords", "动态EQ Q值")},
        {"DynamicEQHz", QT_TRANSLATE_NOOP("PresetWords", "动态EQ频率")},
        {"DynamicEQdb", QT_TRANSLATE_NOOP("PresetWords", "动态EQ增益")},
        {"HighVOL", QT_TRANSLATE_NOOP("PresetWords", "高电平音量")},
        {"AUXVOL", QT_TRANSLATE_NOOP("PresetWords", "低电平音量")},
        {"BTVOL", QT_TRANSLATE_NOOP("PresetWords", "蓝牙音量")},
        {"CoaxialVOL", QT_TRANSLATE_NOOP("PresetWords", "数字音量")},
        {"PlayerVOL", QT_TRANSLATE_NOOP("PresetWords", "播放器音量")},
        {"USBVOL", QT_TRANSLATE_NOOP("PresetWords", "OTG音量")},
        {"Brightness", QT_TRANSLATE_NOOP("PresetWords", "亮度")},
        {"Spectrum", QT_TRANSLATE_NOOP("PresetWords", "频谱")},
        {"Playbackmode", QT_TRANSLATE_NOOP("PresetWords", "播放模式")},
        {"Shutdowndelay", QT_TRANSLATE_NOOP("PresetWords", "关机延时")},
        {"Waitmode", QT_TRANSLATE_NOOP("PresetWords", "响度")},
        {"Noise", QT_TRANSLATE_NOOP("PresetWords", "噪声门限")},
        {"language", QT_TRANSLATE_NOOP("PresetWords", "语言")},
        {"Reverse", QT_TRANSLATE_NOOP("PresetWords", "反向设置")},
        {"CEffect", QT_TRANSLATE_NOOP("PresetWords", "当前音效组")},
        {"SEffect", QT_TRANSLATE_NOOP("PresetWords", "选中音效组")},
        {"Autosource", QT_TRANSLATE_NOOP("PresetWords", "辅助音源")},
        {"attenuation", QT_TRANSLATE_NOOP("PresetWords", "主音源衰减比例")},
        {"Bootsource", QT_TRANSLATE_NOOP("PresetWords", "开机默认音源")},
        {"Sourbit", QT_TRANSLATE_NOOP("PresetWords", "启用的音源")},
        {"UserGropName", QT_TRANSLATE_NOOP("PresetWords", "音效组名称")},
        {"outPut", QT_TRANSLATE_NOOP("PresetWords", "输出通道")},
        {"InPut", QT_TRANSLATE_NOOP("PresetWords", "输入通道")},
        {"EQ", QT_TRANSLATE_NOOP("PresetWords", "均衡器频段")},
        {"system", QT_TRANSLATE_NOOP("PresetWords", "系统设置")},
        {"outPuts", QT_TRANSLATE_NOOP("PresetWords", "当前设置")},
    };
    return words;
}

// Looks text up under kContext; Qt returns text unchanged when no translation is installed.
QString translated(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// Tries the numbered keys first, then the table, and falls back to the raw key.
QString fieldWord(const QString& key)
{
    // Matches keys such as "IN3Vol" and "out7Spktype"; the number is shown as written, not shifted
    // by one.
    static const QRegularExpression numbered(QStringLiteral("^(IN|out)(\\d+)(Vol|Spktype)$"));
    const QRegularExpressionMatch match = numbered.match(key);
    if (match.hasMatch())
        return match.captured(1) == QLatin1String("IN")
                   ? PresetWords::tr("输入%1混音电平").arg(match.captured(2))
                   : PresetWords::tr("输出%1扬声器类型").arg(match.captured(2));
    const char* word = fieldWords().value(key);
    return word ? translated(word) : key;
}

// One step of a key path, "key" or "key[index]", in words; empty to leave it out.
QString stepWords(const QString& key, int index, const QString& previous, bool last)
{
    // outPuts[n] with n above 0 names group n unshifted. outPuts[0], and a bare outPuts followed
    // by more steps, use the table word. A bare outPuts that ends the path gets its own phrase.
    if (key == QLatin1String("outPuts")) {
        if (index > 0)
            return PresetWords::tr("音效组%1").arg(index);
        return index < 0 && last ? PresetWords::tr("输出设置") : fieldWord(key);
    }
    // inPuts is dropped from the middle of a path and named only when it is the last step.
    if (key == QLatin1String("inPuts"))
        return last ? PresetWords::tr("输入设置") : QString();
    // A step without an index is its field word, except the name inside a UserGropName element, as
    // in "UserGropName[2].name", which the group-name step already covers.
    if (index < 0)
        return key == QLatin1String("name") && previous == QLatin1String("UserGropName")
                   ? QString()
                   : fieldWord(key);
    // Indexed steps count from 1 for the user, so outPut[0] reads as channel 1.
    if (key == QLatin1String("outPut"))
        return PresetWords::tr("输出通道%1").arg(index + 1);
    if (key == QLatin1String("InPut"))
        return PresetWords::tr("输入通道%1").arg(index + 1);
    if (key == QLatin1String("EQ"))
        return PresetWords::tr("频段%1").arg(index + 1);
    if (key == QLatin1String("UserGropName"))
        return PresetWords::tr("音效组%1名称").arg(index + 1);
    // Any other indexed key is a byte of that field: name[2] reads as the third byte of the name.
    return PresetWords::tr("%1第%2字节").arg(fieldWord(key)).arg(index + 1);
}

// Describes the found value by its JSON type. Booleans and strings add the text the fault kept,
// and numbers and other types show that text alone.
QString valueWords(const PresetFault& fault)
{
    switch (fault.foundType()) {
    case QJsonValue::Null:
        return PresetWords::tr("空值");
    case QJsonValue::Bool:
        return PresetWords::tr("真假值%1").arg(fault.found());
    case QJsonValue::String:
        return PresetWords::tr("文字%1").arg(fault.found());
    case QJsonValue::Array:
        return PresetWords::tr("列表");
    case QJsonValue::Object:
        return PresetWords::tr("对象");
    default:
        return fault.found();
    }
}

// Only Object and Array have their own words; Number and anything else ask for an integer.
QString expectedWords(PresetFault::Expected expected)
{
    switch (expected) {
    case PresetFault::Expected::Object:
        return PresetWords::tr("对象");
    case PresetFault::Expected::Array:
        return PresetWords::tr("列表");
    default:
        return PresetWords::tr("整数");
    }
}

// Up to ten significant digits: 12.5 prints as 12.5, and whole values below 1e10 print without an
// exponent.
QString number(double value)
{
    return QString::number(value, 'g', 10);
}
} // namespace

// Splits a path such as "outPuts[2].outPut[4].gain" at its dots and joins the non-empty words with
// the translated separator. An empty path, or one whose steps all drop out, reads as the whole
// file.
QString PresetWords::place(const QString& path)
{
    // The key is everything before the first '[' and the index is the digits in brackets. A step
    // that doesn't fit, such as "a[x]", is taken whole as the key with no index.
    static const QRegularExpression step(QStringLiteral("^([^\\[]*)(?:\\[(\\d+)\\])?$"));
    QStringList words;
    QString previous;
    const QStringList parts = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QRegularExpressionMatch match = step.match(parts.at(i));
        const QString key = match.hasMatch() ? match.captured(1) : parts.at(i);
        // -1 marks a step with no index, which stepWords treats differently from index 0.
        const int index =
            match.hasMatch() && match.capturedLength(2) > 0 ? match.captured(2).toInt() : -1;
        const QString word = stepWords(key, index, previous, i + 1 == parts.size());
        if (!word.isEmpty())
            words << word;
        // Kept even when the step's word is empty, so that a later name can tell it sits in a
        // UserGropName element.
        previous = key;
    }
    return words.isEmpty() ? tr("整个文件") : words.join(tr("，"));
}

// Count and AtMost faults report the two sizes. Other faults report a missing key when nothing was
// found, and otherwise the expected type against what the file held.
QString PresetWords::problem(const PresetFault& fault)
{
    switch (fault.expected()) {
    case PresetFault::Expected::Count:
        return tr("有%1项，应为%2项").arg(fault.foundCount()).arg(fault.expectedCount());
    case PresetFault::Expected::AtMost:
        return tr("有%1项，最多%2项").arg(fault.foundCount()).arg(fault.expectedCount());
    default:
        if (fault.foundType() == QJsonValue::Undefined)
            return tr("缺少此项");
        return tr("应为%1，文件中为%2").arg(expectedWords(fault.expected()), valueWords(fault));
    }
}

// Gives the place and the problem, then the raw key path in parentheses so the exact spot can
// still be found.
QString PresetWords::refusal(const PresetFault& fault)
{
    return tr("文件已损坏，未导入。\n%1：%2。\n（%3）")
        .arg(place(fault.path()), problem(fault), fault.path());
}

// A message on values outside their ranges: %1 their count, %2..%6 the first one.
QString PresetWords::withFirstOutside(const QString& text, int count, const QString& path,
                                      double value, qint64 min, qint64 max)
{
    // Each arg fills the lowest remaining marker, so this order fixes %2 as the place, %3 the
    // value, %4 min, %5 max and %6 the raw path; both callers' texts rely on it.
    return text.arg(count).arg(place(path), number(value)).arg(min).arg(max).arg(path);
}

// Asks whether to clamp every out-of-range value and import. It uses the total and the first value
// with its range, both taken from the fault.
QString PresetWords::rangeQuestion(const PresetFault& fault)
{
    const PresetFault::OutOfRange& first = fault.firstOutOfRange();
    return withFirstOutside(
        tr("文件中有超出允许范围的值（共%1个）。\n第一个：%2为%3，允许范围为%4到%5。\n（%6）"
           "\n\n是否把每个这样的值改为最近的界限后导入？选择“否”将不做任何更改。"),
        fault.outOfRangeCount(), first.path, first.value, first.min, first.max);
}

// Reports values stored on the device outside the window's shown range, from the report's count
// and first value; the value is converted to double to share the number formatting.
QString PresetWords::storedValues(const RecordRanges::Report& report)
{
    return withFirstOutside(
        tr("设备中有超出显示范围的值（共%1个）。\n第一个：%2为%3，显示范围为%4到%5。\n（%6）"
           "\n\n窗口在显示范围内显示这些值（一般为最近的界限），但不会写入。更改设置时，与之一同"
           "写入的值按显示的写入。"),
        report.count, report.path, double(report.value), report.min, report.max);
}
