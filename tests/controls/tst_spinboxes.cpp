/*
 * Checks the application's custom spin boxes one by one: the text each shows for a raw value and
 * the raw value it reads back from typed text, how stepping, keys and the wheel report values, and
 * how Enter, focus changes and clicks behave. makeBox builds each box with the range, decimals and
 * start value its owner gives it. It pairs the box with the editingFinished signal that carries
 * the raw value, so one data row per kind can drive a shared test body. Most tests see what a box
 * reported through a QSignalSpy on that signal, read by emittedValues. initTestCase fixes the
 * default locale before anything else, since every text comparison depends on it.
 */
#include "InputSpinBox.h"
#include "QValueTable.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "shutdelay_spinbox_control.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A box as its owner sets it up, with the signal that reports its raw value.
struct OwnedBox
{
    // Owns the box; an unknown kind leaves it null.
    std::unique_ptr<QAbstractSpinBox> box;
    // Normalised signature from SIGNAL(), handed straight to QSignalSpy.
    const char* signal;
};

// Range and decimals are set before the value, because setting the value first could clamp or
// round it to whatever range and precision the box starts with. A single step of 1 makes each
// stepBy move one raw unit, as the stepping rows expect (599 steps to 600).
template <typename Box> OwnedBox ownedDoubleBox(double min, double max, int decimals, double value)
{
    auto box = std::make_unique<Box>();
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSingleStep(1);
    box->setValue(value);
    return {std::move(box), SIGNAL(editingFinished(double))};
}

// Integer boxes use the editingFinished(int) signature; the value again comes after the range so
// it is not clamped to the starting range.
template <typename Box> OwnedBox ownedIntBox(int min, int max, int value)
{
    auto box = std::make_unique<Box>();
    box->setRange(min, max);
    box->setValue(value);
    return {std::move(box), SIGNAL(editingFinished(int))};
}

// Maps a row's kind to the box and settings its owner uses: the double kinds differ in range and
// decimals, while frequency and input share 20 to 20000 and take the value truncated to int. An
// unknown kind returns an empty OwnedBox.
OwnedBox makeBox(const QString& kind, double value)
{
    if (kind == "level")
        return ownedDoubleBox<channel_volume_DoubleSpinBox_control>(-600, 600, 1, value);
    if (kind == "master")
        return ownedDoubleBox<main_channel_volume_DoubleSpinBox_control>(-132, 132, 1, value);
    if (kind == "gain")
        return ownedDoubleBox<gain_doubleSpinBox_control>(-800, 800, 1, value);
    if (kind == "q")
        return ownedDoubleBox<qvalue_doubleSpinBox_control>(0, 296, 3, value);
    if (kind == "delay")
        return ownedDoubleBox<delay_DoubleSpinBox_control>(0, 960, 3, value);
    if (kind == "frequency")
        return ownedIntBox<frequency_spinbox_control>(20, 20000, int(value));
    if (kind == "input")
        return ownedIntBox<InputSpinBox>(20, 20000, int(value));
    return {};
}

// Reads either kind of box as a double so the rows can use one column type; any box that is not a
// QDoubleSpinBox is read as a QSpinBox.
double spinValue(QAbstractSpinBox* box)
{
    if (auto* doubleBox = qobject_cast<QDoubleSpinBox*>(box))
        return doubleBox->value();
    return qobject_cast<QSpinBox*>(box)->value();
}

// Takes the first argument of each recorded emission; int arguments convert to double too, so the
// same comparison serves both signal signatures.
QList<double> emittedValues(const QSignalSpy& spy)
{
    QList<double> values;
    for (const QList<QVariant>& arguments : spy)
        values << arguments.at(0).toDouble();
    return values;
}

// One row per box that reports its raw value, with a value inside its range.
void addEveryBoxKind()
{
    // Adds the columns itself, so a _data function that calls it must add none of its own.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::newRow("level") << "level" << 350.0;
    QTest::newRow("master") << "master" << 120.0;
    QTest::newRow("gain") << "gain" << 640.0;
    QTest::newRow("q") << "q" << 14.0;
    QTest::newRow("delay") << "delay" << 480.0;
    QTest::newRow("frequency") << "frequency" << 1000.0;
    QTest::newRow("input") << "input" << 80.0;
}

// The event sits at local (5, 5) with no pixel delta, buttons, modifiers or scroll phase, so
// angleDelta alone carries the movement; 120 is one standard notch.
QWheelEvent wheel(QPoint angleDelta)
{
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), angleDelta, Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
}

} // namespace

// Each name_data slot fills the rows that the matching slot then runs once each; the first group
// checks texts and parsing, the second input events and signals.
class tst_SpinBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void doubleBoxTexts_data();
    void doubleBoxTexts();
    void gainInDecibels();
    void delayTexts_data();
    void delayTexts();
    void delayFromText_data();
    void delayFromText();
    void shownTextsGiveTheirValueBack();
    void shownDelayTextsStayWhenRetyped_data();
    void shownDelayTextsStayWhenRetyped();
    void integerBoxTexts();
    void shutdownDelayTexts();

    void stepping_data();
    void stepping();
    void qKeysAndWheel_data();
    void qKeysAndWheel();
    void enterEmitsValue_data();
    void enterEmitsValue();
    void typedTextIsConverted_data();
    void typedTextIsConverted();
    void focusOutEmitsOnce_data();
    void focusOutEmitsOnce();
    void clickSelectsNumber_data();
    void clickSelectsNumber();
    void focusInSelectsNumber();
};

// Runs once before the first test. Every expected text, such as 20000Hz with no group separator,
// assumes this default locale, and RejectGroupSeparator also stops typed separators from being
// read as part of a number.
void tst_SpinBoxes::initTestCase()
{
    QLocale locale(QLocale::English, QLocale::Indonesia);
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
}

void tst_SpinBoxes::doubleBoxTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("fromTyped");
    QTest::newRow("level bottom") << "level" << 0.0 << "-60.0dB"
                                  << "-70" << 0.0;
    QTest::newRow("level top") << "level" << 600.0 << "0.0dB"
                               << "5" << 600.0;
    QTest::newRow("level one step up") << "level" << 3.0 << "-59.7dB"
                                       << "-59.7" << 3.0;
    QTest::newRow("level shown text") << "level" << 597.0 << "-0.3dB"
                                      << "-0.3dB" << 597.0;
    // With no number in the text, the volume boxes read raw 0, the bottom of their scale; gain
    // reads 600 and Q reads 295 instead.
    QTest::newRow("level no number is silence") << "level" << 300.0 << "-30.0dB"
                                                << "x" << 0.0;
    QTest::newRow("master 0 dB") << "master" << 120.0 << "0.0dB"
                                 << "0" << 120.0;
    QTest::newRow("master top") << "master" << 132.0 << "6.0dB"
                                << "10" << 132.0;
    QTest::newRow("master bottom") << "master" << 0.0 << "-60.0dB"
                                   << "-70" << 0.0;
    QTest::newRow("master half step") << "master" << 1.0 << "-59.5dB"
                                      << "-59.5dB" << 1.0;
    QTest::newRow("master no number is silence") << "master" << 60.0 << "-30.0dB"
                                                 << "x" << 0.0;
    QTest::newRow("gain bottom") << "gain" << 400.0 << "-20.0"
                                 << "-20" << 400.0;
    QTest::newRow("gain flat") << "gain" << 600.0 << "0.0"
                               << "5" << 650.0;
    QTest::newRow("gain top") << "gain" << 800.0 << "20.0"
                              << "20.0" << 800.0;
    QTest::newRow("gain below the editor") << "gain" << 600.0 << "0.0"
                                           << "-25" << 400.0;
    QTest::newRow("gain far below") << "gain" << 600.0 << "0.0"
                                    << "-70" << 400.0;
    QTest::newRow("gain above the editor") << "gain" << 600.0 << "0.0"
                                           << "25" << 800.0;
    QTest::newRow("gain small cut") << "gain" << 597.0 << "-0.3"
                                    << "-0.3" << 597.0;
    QTest::newRow("gain no number is flat") << "gain" << 600.0 << "0.0"
                                            << "x" << 600.0;
    // Q codes run the other way: 4 shows the highest Q and 295 the lowest, and any value outside 4
    // to 295, even 1e10 or a negative one, shows the nearer end. Codes 39 and 40 differ only in
    // the third decimal, so typing 3.22 must pick 39 and 3.218 must pick 40.
    QTest::newRow("q highest") << "q" << 4.0 << "16.052"
                               << "16" << 4.0;
    QTest::newRow("q lowest") << "q" << 295.0 << "0.429"
                              << "0.4" << 295.0;
    QTest::newRow("q code 39") << "q" << 39.0 << "3.219"
                               << "3.22" << 39.0;
    QTest::newRow("q code 40") << "q" << 40.0 << "3.218"
                               << "3.218" << 40.0;
    QTest::newRow("q range start") << "q" << 0.0 << "16.052"
                                   << "100" << 4.0;
    QTest::newRow("q range end") << "q" << 296.0 << "0.429"
                                 << "x" << 295.0;
    QTest::newRow("q device code far out") << "q" << 60000.0 << "0.429"
                                           << "-3" << 295.0;
    QTest::newRow("q code beyond int") << "q" << 1e10 << "0.429"
                                       << "16.052" << 4.0;
    QTest::newRow("q negative code") << "q" << -7.0 << "16.052"
                                     << "0.5" << 260.0;
}

// The box is built at 0 and never set to the row's value, because textFromValue and valueFromText
// are expected to work on their argument alone.
void tst_SpinBoxes::doubleBoxTexts()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(double, fromTyped);
    OwnedBox owned = makeBox(kind, 0);
    auto* box = qobject_cast<QDoubleSpinBox*>(owned.box.get());
    QCOMPARE(box->textFromValue(value), text);
    QCOMPARE(box->valueFromText(typed), fromTyped);
}

// 650 is 50 steps of 0.1 above the flat raw value 600, so the converted gain is 5.0.
void tst_SpinBoxes::gainInDecibels()
{
    OwnedBox owned = makeBox("gain", 650);
    QCOMPARE(static_cast<gain_doubleSpinBox_control*>(owned.box.get())->convertedValue(), 5.0);
}

void tst_SpinBoxes::delayTexts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("ms full") << 1 << 960.0 << "20.000";
    QTest::newRow("cm full") << 0 << 960.0 << "692";
    QTest::newRow("inch full") << 2 << 960.0 << "272";
    QTest::newRow("ms 1") << 1 << 48.0 << "1.000";
    QTest::newRow("cm 1 ms") << 0 << 48.0 << "34";
    QTest::newRow("inch 1 ms") << 2 << 48.0 << "13";
    QTest::newRow("ms one sample") << 1 << 1.0 << "0.021";
    QTest::newRow("cm one sample") << 0 << 1.0 << "0";
    QTest::newRow("ms cut to samples") << 1 << 48.9 << "1.000";
    QTest::newRow("cm half") << 0 << 480.0 << "346";
    QTest::newRow("other mode") << 7 << 37.0 << "37";
}

void tst_SpinBoxes::delayTexts()
{
    // A default box must start in mode 1, milliseconds; the row's mode is then written directly to
    // the member.
    delay_DoubleSpinBox_control box;
    QCOMPARE(box.m_unitMode, 1);
    QFETCH(int, mode);
    box.m_unitMode = mode;
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(box.textFromValue(value), text);
}

// In the three units, typed texts are read and turned back into raw steps, held at 960 when
// beyond. The box holds 100 during these rows, so the rows expecting 100 show that a negative
// number, or an out-of-range one in another mode, leaves the current value. A text with no number
// still reads 0.
void tst_SpinBoxes::delayFromText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("ms") << 1 << "10" << 480.0;
    QTest::newRow("ms shown") << 1 << "0.021" << 1.0;
    QTest::newRow("ms beyond") << 1 << "25" << 960.0;
    QTest::newRow("cm") << 0 << "346" << 480.0;
    QTest::newRow("cm full") << 0 << "692" << 960.0;
    QTest::newRow("cm beyond") << 0 << "700" << 960.0;
    QTest::newRow("cm shown by a later sample") << 0 << "3" << 5.0;
    QTest::newRow("inch full") << 2 << "272" << 960.0;
    QTest::newRow("inch beyond") << 2 << "300" << 960.0;
    QTest::newRow("inch") << 2 << "13" << 46.0;
    // 13.5 lies between two shown whole-inch texts and still reads to a whole raw value, 48.
    QTest::newRow("inch between shown steps") << 2 << "13.5" << 48.0;
    QTest::newRow("negative keeps the value") << 1 << "-1" << 100.0;
    QTest::newRow("other mode") << 7 << "37" << 37.0;
    QTest::newRow("other mode beyond keeps the value") << 7 << "1000" << 100.0;
    QTest::newRow("no number") << 1 << "x" << 0.0;
}

void tst_SpinBoxes::delayFromText()
{
    // Range and decimals match what makeBox gives a delay box, and 100 is what the rows that keep
    // the value expect back.
    delay_DoubleSpinBox_control box;
    box.setRange(0, 960);
    box.setDecimals(3);
    box.setValue(100);
    QFETCH(int, mode);
    box.m_unitMode = mode;
    QFETCH(QString, typed);
    QFETCH(double, value);
    QCOMPARE(box.valueFromText(typed), value);
}

// Retyping what a box shows must give back the same raw value.
void tst_SpinBoxes::shownTextsGiveTheirValueBack()
{
    channel_volume_DoubleSpinBox_control level;
    // Each loop walks every whole raw value of a default-built box, so any step whose text reads
    // back to a neighbouring value fails at that value.
    for (int v = 0; v <= 600; ++v)
        QCOMPARE(level.valueFromText(level.textFromValue(v)), double(v));
    main_channel_volume_DoubleSpinBox_control master;
    for (int v = 0; v <= 132; ++v)
        QCOMPARE(master.valueFromText(master.textFromValue(v)), double(v));
    gain_doubleSpinBox_control gain;
    // Gain starts at 400, the lowest raw value its typed texts reach in the rows above.
    for (int v = 400; v <= 800; ++v)
        QCOMPARE(gain.valueFromText(gain.textFromValue(v)), double(v));
    qvalue_doubleSpinBox_control q;
    // Q walks the codes it can show, kQCodeMin to kQCodeMax, rather than its range of 0 to 296,
    // because the ends of that range show the same text as the codes beside them.
    for (int code = kQCodeMin; code <= kQCodeMax; ++code)
        QCOMPARE(q.valueFromText(q.textFromValue(code)), double(code));
    // The default delay box is in milliseconds; centimetres and inches, where raw values share
    // texts, are checked in the next test instead.
    delay_DoubleSpinBox_control delay;
    for (int v = 0; v <= 960; ++v)
        QCOMPARE(delay.valueFromText(delay.textFromValue(v)), double(v));
}

void tst_SpinBoxes::shownDelayTextsStayWhenRetyped_data()
{
    QTest::addColumn<int>("mode");
    // The rows take the mode values from the box's own enum rather than fixed numbers.
    QTest::newRow("centimetres") << int(delay_DoubleSpinBox_control::Centimetres);
    QTest::newRow("milliseconds") << int(delay_DoubleSpinBox_control::Milliseconds);
    QTest::newRow("inches") << int(delay_DoubleSpinBox_control::Inches);
}

// Several raw delays share one centimetre or inch text: retyping it gives a whole raw delay
// that shows the same text.
void tst_SpinBoxes::shownDelayTextsStayWhenRetyped()
{
    QFETCH(int, mode);
    delay_DoubleSpinBox_control box;
    box.setRange(0, 960);
    box.setDecimals(3);
    box.m_unitMode = mode;
    // Two checks per raw value: the read-back value is whole, and it shows the same text, even
    // when it differs from raw.
    for (int raw = 0; raw <= 960; ++raw) {
        const QString text = box.textFromValue(raw);
        const double typed = box.valueFromText(text);
        // qPrintable(text) puts the failing text in the message.
        QVERIFY2(typed == std::floor(typed), qPrintable(text));
        QCOMPARE(box.textFromValue(typed), text);
    }
}

void tst_SpinBoxes::integerBoxTexts()
{
    // textFromValue is checked before any range is set, since it formats whatever value it gets.
    InputSpinBox input;
    QCOMPARE(input.textFromValue(20000), QStringLiteral("20000Hz"));
    QCOMPARE(input.alignment(), Qt::AlignCenter);
    input.setRange(20, 20000);
    input.setValue(1000);
    QCOMPARE(input.text(), QStringLiteral("1000Hz"));
    // The frequency box shows the bare number with no unit.
    frequency_spinbox_control frequency;
    frequency.setRange(20, 20000);
    frequency.setValue(12500);
    QCOMPARE(frequency.text(), QStringLiteral("12500"));
}

void tst_SpinBoxes::shutdownDelayTexts()
{
    // Without a special text, 0 shows as 0s; the second setValueText on 0 replaces the first.
    shutdelay_spinbox_control box;
    box.setRange(0, 30);
    box.setValue(0);
    QCOMPARE(box.text(), QStringLiteral("0s"));
    box.setValueText(0, QStringLiteral("关闭"));
    box.setValueText(0, QStringLiteral("自动关闭"));
    QCOMPARE(box.text(), QStringLiteral("自动关闭"));
    QCOMPARE(box.textFromValue(30), QStringLiteral("30s"));
    // Reading accepts the special text (giving 0), a bare number, or a number with the s suffix; a
    // text with no number also reads 0.
    QCOMPARE(box.valueFromText(QStringLiteral("自动关闭")), 0);
    QCOMPARE(box.valueFromText(QStringLiteral("12")), 12);
    QCOMPARE(box.valueFromText(QStringLiteral("30s")), 30);
    QCOMPARE(box.valueFromText(QStringLiteral("x")), 0);
    // Here stepBy moves the value itself, and the new value takes the s suffix.
    box.stepBy(1);
    QCOMPARE(box.value(), 1);
    QCOMPARE(box.text(), QStringLiteral("1s"));
}

// Each row starts a box at a value, steps it, and lists what editingFinished must carry and the
// value left in the box. The double boxes other than master report the stepped-to value without
// keeping it. They report nothing when the step would leave their range: 595 plus a page of 10
// passes 600. Master keeps the new value. The integer boxes report even past their range (20001,
// 19) and leave their value as it was.
void tst_SpinBoxes::stepping_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<double>>("emitted");
    QTest::addColumn<double>("after");
    const QList<double> none;
    QTest::newRow("level up at top") << "level" << 600.0 << 1 << none << 600.0;
    QTest::newRow("level down at bottom") << "level" << 0.0 << -1 << none << 0.0;
    QTest::newRow("level up to top") << "level" << 599.0 << 1 << QList<double>{600} << 599.0;
    QTest::newRow("level page beyond top") << "level" << 595.0 << 10 << none << 595.0;
    QTest::newRow("master up at top") << "master" << 132.0 << 1 << none << 132.0;
    QTest::newRow("master up to top") << "master" << 131.0 << 1 << QList<double>{132} << 132.0;
    QTest::newRow("master down at bottom") << "master" << 0.0 << -1 << none << 0.0;
    QTest::newRow("gain up at top") << "gain" << 800.0 << 1 << none << 800.0;
    QTest::newRow("gain down at bottom") << "gain" << 400.0 << -1 << none << 400.0;
    QTest::newRow("gain step") << "gain" << 600.0 << 1 << QList<double>{601} << 600.0;
    QTest::newRow("q below first code") << "q" << 4.0 << -1 << none << 4.0;
    QTest::newRow("q beyond last code") << "q" << 295.0 << 1 << none << 295.0;
    QTest::newRow("q step") << "q" << 4.0 << 1 << QList<double>{5} << 4.0;
    QTest::newRow("delay up at top") << "delay" << 960.0 << 1 << none << 960.0;
    QTest::newRow("delay down at bottom") << "delay" << 0.0 << -1 << none << 0.0;
    QTest::newRow("delay step") << "delay" << 0.0 << 1 << QList<double>{1} << 0.0;
    QTest::newRow("frequency past top")
        << "frequency" << 20000.0 << 1 << QList<double>{20001} << 20000.0;
    QTest::newRow("input past bottom") << "input" << 20.0 << -1 << QList<double>{19} << 20.0;
}

void tst_SpinBoxes::stepping()
{
    QFETCH(QString, kind);
    QFETCH(double, start);
    OwnedBox owned = makeBox(kind, start);
    // The spy starts after makeBox, so the setup's setValue is not counted, only what stepBy
    // emits.
    QSignalSpy spy(owned.box.get(), owned.signal);
    QFETCH(int, steps);
    owned.box->stepBy(steps);
    QFETCH(QList<double>, emitted);
    QCOMPARE(emittedValues(spy), emitted);
    QFETCH(double, after);
    QCOMPARE(spinValue(owned.box.get()), after);
}

// For Q, Up and a wheel turn up lower the code (100 to 99), and Down and a turn down raise it.
// Page Up raises it by 10 and Page Down lowers it by 10. Nothing is reported for a step out of
// range at the first or last code, for a horizontal turn, or for a zero delta.
void tst_SpinBoxes::qKeysAndWheel_data()
{
    QTest::addColumn<double>("code");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("wheelDelta");
    QTest::addColumn<QList<double>>("emitted");
    const QList<double> none;
    const QPoint noWheel;
    QTest::newRow("Up at first code") << 4.0 << int(Qt::Key_Up) << noWheel << none;
    QTest::newRow("Down at first code") << 4.0 << int(Qt::Key_Down) << noWheel << QList<double>{5};
    QTest::newRow("Up") << 100.0 << int(Qt::Key_Up) << noWheel << QList<double>{99};
    QTest::newRow("Down at last code") << 295.0 << int(Qt::Key_Down) << noWheel << none;
    QTest::newRow("Page Up") << 100.0 << int(Qt::Key_PageUp) << noWheel << QList<double>{110};
    QTest::newRow("Page Down") << 100.0 << int(Qt::Key_PageDown) << noWheel << QList<double>{90};
    QTest::newRow("wheel up") << 100.0 << 0 << QPoint(0, 120) << QList<double>{99};
    QTest::newRow("wheel down") << 100.0 << 0 << QPoint(0, -120) << QList<double>{101};
    QTest::newRow("wheel up at first code") << 4.0 << 0 << QPoint(0, 120) << none;
    QTest::newRow("horizontal wheel") << 100.0 << 0 << QPoint(120, 0) << none;
    QTest::newRow("wheel without movement") << 100.0 << 0 << QPoint(0, 0) << none;
}

void tst_SpinBoxes::qKeysAndWheel()
{
    QFETCH(double, code);
    QFETCH(int, key);
    OwnedBox owned = makeBox("q", code);
    QSignalSpy spy(owned.box.get(), owned.signal);
    // A key of 0 marks a wheel row; both kinds of event go straight to the box, so it need not be
    // shown.
    if (key != 0) {
        QTest::keyClick(owned.box.get(), Qt::Key(key));
    } else {
        QFETCH(QPoint, wheelDelta);
        QWheelEvent event = wheel(wheelDelta);
        QApplication::sendEvent(owned.box.get(), &event);
    }
    QFETCH(QList<double>, emitted);
    QCOMPARE(emittedValues(spy), emitted);
    // The code never changes here; the box only reports the stepped code.
    QCOMPARE(spinValue(owned.box.get()), code);
}

void tst_SpinBoxes::enterEmitsValue_data()
{
    addEveryBoxKind();
}

// The box reports on Enter; all but the delay box let the key travel on to the dialog.
void tst_SpinBoxes::enterEmitsValue()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    OwnedBox owned = makeBox(kind, value);
    QSignalSpy spy(owned.box.get(), owned.signal);
    // Return is sent to the unshown box directly; the spy must see exactly one report, the start
    // value, since nothing was edited.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(owned.box.get(), &enter);
    QCOMPARE(emittedValues(spy), QList<double>{value});
    QCOMPARE(enter.isAccepted(), kind == "delay");
}

// Each typed text is one already read back in doubleBoxTexts or delayFromText, now entered key by
// key into a live box starting at 0.
void tst_SpinBoxes::typedTextIsConverted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("level one step up") << "level"
                                       << "-59.7" << 3.0;
    QTest::newRow("level below range") << "level"
                                       << "-70" << 0.0;
    QTest::newRow("gain below range") << "gain"
                                      << "-25" << 400.0;
    QTest::newRow("gain") << "gain"
                          << "5" << 650.0;
    QTest::newRow("q") << "q"
                       << "3.22" << 39.0;
    QTest::newRow("delay in ms") << "delay"
                                 << "10" << 480.0;
    QTest::newRow("master") << "master"
                            << "-59.5" << 1.0;
}

// Typing replaces the selected number; Enter reports the converted raw value.
void tst_SpinBoxes::typedTextIsConverted()
{
    QFETCH(QString, kind);
    OwnedBox owned = makeBox(kind, 0);
    QSignalSpy spy(owned.box.get(), owned.signal);
    // Selecting everything first makes the typed keys replace the shown text, unit suffix
    // included, instead of adding to it.
    owned.box->selectAll();
    QFETCH(QString, typed);
    QTest::keyClicks(owned.box.get(), typed);
    QTest::keyClick(owned.box.get(), Qt::Key_Return);
    QFETCH(double, value);
    QCOMPARE(emittedValues(spy), QList<double>{value});
    // After Enter the box holds the converted value as well as reporting it.
    QCOMPARE(spinValue(owned.box.get()), value);
}

void tst_SpinBoxes::focusOutEmitsOnce_data()
{
    addEveryBoxKind();
}

// Leaving the box reports its value once, changed or not.
void tst_SpinBoxes::focusOutEmitsOnce()
{
    QFETCH(double, value);
    QFETCH(QString, kind);
    OwnedBox owned = makeBox(kind, value);
    // Focus moves only between widgets in a shown, active window, hence the window, a second
    // widget to move the focus to, and the wait for activation.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(owned.box.get());
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    owned.box->setFocus();
    QTRY_VERIFY(owned.box->hasFocus());
    // The spy starts once the box has the focus, so only the report from losing it is counted.
    QSignalSpy spy(owned.box.get(), owned.signal);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(emittedValues(spy), QList<double>{value});
    // The box sits in a stack window declared after owned, so the window is destroyed first and
    // would delete its child; unparenting leaves the box to the unique_ptr alone.
    layout->removeWidget(owned.box.get());
    owned.box->setParent(nullptr);
}

// clickSignals is how many sig_clicked a press must emit, or -1 where the row does not count them.
// A disabled level box still selects its number, while disabled gain and frequency boxes neither
// select nor signal.
void tst_SpinBoxes::clickSelectsNumber_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("selects");
    QTest::addColumn<int>("clickSignals");
    QTest::newRow("gain") << "gain" << true << true << 1;
    QTest::newRow("gain disabled") << "gain" << false << false << 0;
    QTest::newRow("q") << "q" << true << true << 1;
    QTest::newRow("frequency") << "frequency" << true << true << 1;
    QTest::newRow("frequency disabled") << "frequency" << false << false << 0;
    QTest::newRow("delay") << "delay" << true << true << -1;
    QTest::newRow("input") << "input" << true << true << -1;
    QTest::newRow("master") << "master" << true << true << -1;
    QTest::newRow("level") << "level" << true << true << -1;
    QTest::newRow("level disabled") << "level" << false << true << -1;
}

void tst_SpinBoxes::clickSelectsNumber()
{
    QFETCH(QString, kind);
    OwnedBox owned = makeBox(kind, 100);
    QAbstractSpinBox* box = owned.box.get();
    QFETCH(bool, enabled);
    box->setEnabled(enabled);
    // The box is shown as its own window so the press reaches a laid-out, visible editor, at the
    // editor's own (10, 10).
    box->resize(120, 30);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    auto* editor = box->findChild<QLineEdit*>();
    // Clearing any selection first means a selection seen afterwards comes from the press.
    editor->deselect();
    QFETCH(int, clickSignals);
    std::unique_ptr<QSignalSpy> clicks;
    // Rows with -1 build no spy, so their count is never checked.
    if (clickSignals >= 0)
        clicks = std::make_unique<QSignalSpy>(box, SIGNAL(sig_clicked()));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QFETCH(bool, selects);
    if (selects) {
        // QTRY_COMPARE polls, so a selection made after the press returns still counts; the
        // non-empty check keeps two empty strings from passing.
        QTRY_COMPARE(editor->selectedText(), editor->text());
        QVERIFY(!editor->text().isEmpty());
    } else {
        // A short wait gives any delayed selection time to appear before checking that none came.
        QTest::qWait(20);
        QVERIFY(editor->selectedText().isEmpty());
    }
    if (clicks)
        QCOMPARE(clicks->count(), clickSignals);
}

void tst_SpinBoxes::focusInSelectsNumber()
{
    // Only gain, Q and frequency are checked. The focus event is sent directly, so no window is
    // needed, and the whole text must be selected at once.
    for (const char* kind : {"gain", "q", "frequency"}) {
        OwnedBox owned = makeBox(kind, 500);
        auto* editor = owned.box->findChild<QLineEdit*>();
        editor->deselect();
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(owned.box.get(), &focusIn);
        QCOMPARE(editor->selectedText(), editor->text());
    }
}

// QTEST_MAIN creates the application object the widgets need; the moc include is required because
// the Q_OBJECT test class is declared in this .cpp.
QTEST_MAIN(tst_SpinBoxes)
#include "tst_spinboxes.moc"
