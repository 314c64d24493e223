/*
 * Places each of the application's input controls at the top of a tall page in a small scroll
 * area, with a WheelFocus filter on the whole application, and turns the wheel over it. Rows hold
 * a factory rather than a widget, so every run builds a fresh control inside the test. init makes
 * a new scroll area and cleanup deletes it. place shows the area and gives it the focus, so the
 * control starts without it. The edit signal is spied on the control itself, while the wheel and
 * focus go to Control::focus, which is an inner box for the mixer cell.
 */
#include "ClickableSlider.h"
#include "CustomComboBox.h"
#include "InputSpinBox.h"
#include "WheelFocus.h"
#include "WheelTurn.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "m_slider_control.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "shutdelay_spinbox_control.h"

#include <QAbstractSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {
// A control, its edit signal, and the widget that takes the focus (and the wheel) for it.
struct Control
{
    QWidget* widget;
    const char* editSignal;
    // Equal to widget except for the mixer cell, whose level box takes the focus and the wheel.
    QWidget* focus;
};
using MakeControl = std::function<Control()>;

template <typename Box> Control box(double min, double max, double value, const char* signal)
{
    // Created with new and left without a parent until place adds it to the page, which then owns
    // it.
    auto* b = new Box;
    b->setRange(min, max);
    b->setValue(value);
    return {b, signal, b};
}

template <typename Slider> Control slider()
{
    auto* s = new Slider;
    s->setOrientation(Qt::Horizontal);
    s->setRange(0, 100);
    // 50 of 0 to 100 leaves room to move in either direction.
    s->setValue(50);
    return {s, SIGNAL(valueChanged(int)), s};
}

Control comboBox()
{
    auto* combo = new CustomComboBox;
    for (const char* text : {"A", "B", "C"})
        combo->addIndexedItem(QString::fromLatin1(text));
    // The middle of three items, so a turn can change the index either way.
    combo->setCurrentIndex(1);
    return {combo, SIGNAL(currentIndexChanged(int)), combo};
}

Control mixerCell()
{
    auto* cell = new m_slider_control;
    cell->setSliderValue(50);
    // The cell reports edits through ValueChange, but the wheel acts on its level box.
    return {cell, SIGNAL(ValueChange(int)), cell->levelBox()};
}

} // namespace

// Lets QTest columns and QFETCH carry the factory.
Q_DECLARE_METATYPE(MakeControl)

// The application's controls at the top of a long scrolled page.
class tst_WheelFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wheelNeedsTheFocus_data();
    void wheelNeedsTheFocus();
    void scrollBarKeepsTheWheel();

private:
    void place(QWidget* control);
    QScrollBar* bar() const { return m_area->verticalScrollBar(); }

    WheelFocus m_wheelFocus;
    QScrollArea* m_area = nullptr;
};

void tst_WheelFocus::initTestCase()
{
    // Installed once for all tests; the filter is a member, so it lives as long as the test
    // object.
    qApp->installEventFilter(&m_wheelFocus);
}

void tst_WheelFocus::init()
{
    m_area = new QScrollArea;
    m_area->resize(300, 200);
    auto* page = new QWidget;
    // A 2000-pixel page inside a 200-pixel-high area gives the vertical bar a range to scroll; top
    // alignment keeps the control visible at position 0.
    page->setMinimumHeight(2000);
    new QVBoxLayout(page);
    page->layout()->setAlignment(Qt::AlignTop);
    m_area->setWidget(page);
}

void tst_WheelFocus::cleanup()
{
    delete m_area;
    m_area = nullptr;
}

void tst_WheelFocus::place(QWidget* control)
{
    m_area->widget()->layout()->addWidget(control);
    m_area->show();
    QApplication::setActiveWindow(m_area);
    QVERIFY(QTest::qWaitForWindowActive(m_area));
    // The area takes the focus, so the control is unfocused for the first turn.
    m_area->setFocus();
}

void tst_WheelFocus::wheelNeedsTheFocus_data()
{
    QTest::addColumn<MakeControl>("make");
    const char* const doubleEdit = SIGNAL(editingFinished(double));
    const char* const intEdit = SIGNAL(editingFinished(int));
    QTest::newRow("level box") << MakeControl(
        [=] { return box<channel_volume_DoubleSpinBox_control>(-600, 600, 300, doubleEdit); });
    QTest::newRow("delay box") << MakeControl(
        [=] { return box<delay_DoubleSpinBox_control>(0, 960, 100, doubleEdit); });
    QTest::newRow("frequency box")
        << MakeControl([=] { return box<frequency_spinbox_control>(20, 20000, 1000, intEdit); });
    QTest::newRow("gain box") << MakeControl(
        [=] { return box<gain_doubleSpinBox_control>(-800, 800, 600, doubleEdit); });
    QTest::newRow("crossover box")
        << MakeControl([=] { return box<InputSpinBox>(20, 20000, 1000, intEdit); });
    QTest::newRow("master volume box") << MakeControl(
        [=] { return box<main_channel_volume_DoubleSpinBox_control>(-132, 132, 60, doubleEdit); });
    QTest::newRow("Q box") << MakeControl(
        [=] { return box<qvalue_doubleSpinBox_control>(0, 296, 100, doubleEdit); });
    QTest::newRow("shutdown delay box") << MakeControl(
        [] { return box<shutdelay_spinbox_control>(0, 30, 10, SIGNAL(valueChanged(int))); });
    QTest::newRow("plain spin box")
        << MakeControl([] { return box<QSpinBox>(0, 100, 50, SIGNAL(valueChanged(int))); });
    QTest::newRow("band slider") << MakeControl(slider<ClickableSlider>);
    QTest::newRow("plain slider") << MakeControl(slider<QSlider>);
    QTest::newRow("combo box") << MakeControl(comboBox);
    QTest::newRow("mixer cell") << MakeControl(mixerCell);
}

// Without the focus the wheel scrolls the page and leaves the control alone, focus included;
// with it, the wheel edits the control and the page stays.
void tst_WheelFocus::wheelNeedsTheFocus()
{
    QFETCH(MakeControl, make);
    const Control control = make();
    place(control.widget);
    QSignalSpy edits(control.widget, control.editSignal);
    QVERIFY(edits.isValid());

    // -120 is one notch turned toward the user, which scrolls the page down.
    wheel::turn(control.focus, -120);
    QCOMPARE(edits.count(), 0);
    QVERIFY(bar()->value() > 0);
    QVERIFY(!control.focus->hasFocus());

    // Back to the top, so any scrolling by the second turn would show.
    bar()->setValue(0);
    control.focus->setFocus(Qt::MouseFocusReason);
    QVERIFY(control.focus->hasFocus());
    wheel::turn(control.focus, -120);
    QVERIFY(edits.count() > 0);
    QCOMPARE(bar()->value(), 0);
}

void tst_WheelFocus::scrollBarKeepsTheWheel()
{
    place(new QWidget);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The turn goes to the bar itself, which must still scroll the page.
    wheel::turn(bar(), -120);
    QVERIFY(bar()->value() > 0);
}

QTEST_MAIN(tst_WheelFocus)
#include "tst_wheelfocus.moc"
