/*
 * Checks that the range of every editing control matches the range that RecordRanges gives its
 * record field. initTestCase builds the connected main window and each dialog once. Each entry of
 * the cases table then yields the controls for one field, each paired with the field's byte
 * offset. rangeOfEachControl reads every control's minimum and maximum, finds the field's bounds
 * by place and offset, and judges the pair by the case's Relation. A last test checks that the
 * bounds of both Q fields equal the Q table's code limits.
 */
#include "AllPassDialog.h"
#include "DialogFixture.h"
#include "InputEq_Dialog.h"
#include "QValueTable.h"
#include "RecordRanges.h"
#include "StoredValues.h"
#include "WindowFixture.h"
#include "advanced_dialog.h"
#include "audio_source_volume_dialog.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "delay_group_dialog.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "m_slider_control.h"
#include "m_widget.h"
#include "qvalue_doubleSpinBox_control.h"
#include "remixing_dialog.h"
#include "ui_advanced_dialog.h"
#include "ui_audio_source_volume_dialog.h"
#include "ui_m_widget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>
#include <cstddef>
#include <functional>

using namespace dialogtest;

namespace {

// Where a control's field lies: in an EQ band, or in a record of its kind.
enum class Place
{
    // Band offsets are taken within an EQ band; the other three are taken within the record of
    // that data type.
    Band,
    Output,
    Input,
    System
};

// How a control's range relates to its field's shown range.
enum class Relation
{
    Shown,  // min .. max; a list's items 0 .. max
    Signed, // -max .. max: the box's range also holds the numbers it shows
    Holds,  // a range of the box's own that holds min .. max
};

// A control, and the byte offset of the field it edits, used to look up that field's bounds.
struct Control
{
    // Null when a lookup by name finds nothing; rangeOfEachControl fails on that.
    QWidget* widget;
    size_t offset;
};

// The main window, connected, and each dialog that edits a field with a range.
struct Windows
{
    // The test's own pointers; the test deletes the dialogs in cleanupTestCase.
    m_widget* window = nullptr;
    InputEq_Dialog* inputEq = nullptr;
    AllPassDialog* allPass = nullptr;
    delay_group_dialog* delays = nullptr;
    advanced_dialog* advanced = nullptr;
    audio_source_volume_dialog* sources = nullptr;
    remixing_dialog* mixer = nullptr;
};

struct Case
{
    // Also the tag of this case's data row.
    const char* name;
    Place place;
    Relation relation;
    // Called only when the row runs, after initTestCase has built the window and dialogs the
    // lambdas read.
    std::function<QList<Control>(const Windows&)> controls;
};

// Gives every widget of the list the same offset: the widgets edit the same field, each in its own
// record or band.
template <typename T> QList<Control> each(const QList<T*>& widgets, size_t offset)
{
    QList<Control> controls;
    for (T* w : widgets)
        controls.append({w, offset});
    return controls;
}

QList<Control> one(QWidget* widget, size_t offset)
{
    return {{widget, offset}};
}

// Looks up a descendant of root by object name; null when there is none.
template <typename T> T* named(QObject* root, const char* name)
{
    return root->findChild<T*>(QLatin1String(name));
}

// Boxes or sliders 1 to 6 edit consecutive bytes from HighVOL: number 3, for example, maps to
// offset HighVOL + 2.
QList<Control> sourceVolumes(const Windows& d, bool sliders)
{
    QList<Control> controls;
    for (int k = 1; k <= 6; ++k) {
        const QString name =
            QStringLiteral("%1_%2").arg(sliders ? "verticalSlider" : "spinBox").arg(k);
        controls.append(
            {d.sources->findChild<QWidget*>(name), offsetof(System, HighVOL) + size_t(k - 1)});
    }
    return controls;
}

// A cell at index input edits byte INVol + input of its record, whatever its row in m_cells;
// sliders use the cell's QSlider child, boxes its levelBox.
QList<Control> mixerCells(const Windows& d, bool sliders)
{
    QList<Control> controls;
    for (const QList<m_slider_control*>& cells : d.mixer->m_cells) {
        for (int input = 0; input < cells.size(); ++input) {
            m_slider_control* cell = cells.at(input);
            QWidget* widget =
                sliders ? static_cast<QWidget*>(cell->findChild<QSlider*>()) : cell->levelBox();
            controls.append({widget, offsetof(output, INVol) + size_t(input)});
        }
    }
    return controls;
}

const QList<Case>& cases()
{
    using R = Relation;
    // Built on first call and kept, so the data function and the test read the same list by index.
    static const QList<Case> list = {
        {"strip level sliders", Place::Output, R::Shown,
         [](const Windows& d) { return each(d.window->m_volumeSliders, offsetof(output, gain)); }},
        {"strip level boxes", Place::Output, R::Signed,
         [](const Windows& d) {
             return each(d.window->m_volumeSpinBoxes, offsetof(output, gain));
         }},
        {"car-view delay boxes", Place::Output, R::Shown,
         [](const Windows& d) {
             return each(d.window->m_delaySpinBoxes, offsetof(output, delay));
         }},
        {"main volume slider", Place::System, R::Shown,
         [](const Windows& d) {
             return one(d.window->ui->Main_Vol_Slider, offsetof(System, main_vol));
         }},
        {"main volume box", Place::System, R::Signed,
         [](const Windows& d) {
             return one(d.window->ui->Main_Vol_SpinBox, offsetof(System, main_vol));
         }},
        {"EQ grid frequency boxes", Place::Band, R::Shown,
         [](const Windows& d) { return each(d.window->m_freqSpinBoxes, offsetof(EqBand, freq)); }},
        {"EQ grid gain boxes", Place::Band, R::Signed,
         [](const Windows& d) { return each(d.window->m_gainSpinBoxes, offsetof(EqBand, level)); }},
        {"EQ grid sliders", Place::Band, R::Shown,
         [](const Windows& d) { return each(d.window->m_bandSliders, offsetof(EqBand, level)); }},
        {"EQ grid Q boxes", Place::Band, R::Holds,
         [](const Windows& d) { return each(d.window->m_qSpinBoxes, offsetof(EqBand, bw)); }},
        {"high-pass corner", Place::Output, R::Shown,
         [](const Windows& d) {
             return one(d.window->ui->HPF_Hz_spinBox, offsetof(output, hFreq));
         }},
        {"low-pass corner", Place::Output, R::Shown,
         [](const Windows& d) {
             return one(d.window->ui->LPF_Hz_spinBox, offsetof(output, lFreq));
         }},
        {"crossover filter types", Place::Output, R::Shown,
         [](const Windows& d) {
             return one(d.window->ui->HPF_Type_comboBox, offsetof(output, hFilter)) +
                    one(d.window->ui->LPF_Type_comboBox, offsetof(output, lFilter));
         }},
        {"crossover slopes", Place::Output, R::Shown,
         [](const Windows& d) {
             return one(d.window->ui->HPF_Oct_comboBox, offsetof(output, hLevel)) +
                    one(d.window->ui->LPF_Oct_comboBox, offsetof(output, lLevel));
         }},
        {"input delays", Place::Input, R::Shown,
         [](const Windows& d) {
             return each(d.inputEq->m_inputDelayBoxes, offsetof(input, delay));
         }},
        {"input sensitivities", Place::Input, R::Shown,
         [](const Windows& d) {
             return each(d.inputEq->m_sensitivityBoxes, offsetof(input, valume));
         }},
        {"input EQ frequency boxes", Place::Band, R::Shown,
         [](const Windows& d) { return each(d.inputEq->m_freqSpinBoxes, offsetof(EqBand, freq)); }},
        {"input EQ gain boxes", Place::Band, R::Signed,
         [](const Windows& d) {
             return each(d.inputEq->m_gainSpinBoxes, offsetof(EqBand, level));
         }},
        {"input EQ sliders", Place::Band, R::Shown,
         [](const Windows& d) { return each(d.inputEq->m_bandSliders, offsetof(EqBand, level)); }},
        {"input EQ Q boxes", Place::Band, R::Holds,
         [](const Windows& d) { return each(d.inputEq->m_qSpinBoxes, offsetof(EqBand, bw)); }},
        {"all-pass frequency", Place::Output, R::Shown,
         [](const Windows& d) {
             return one(named<QWidget>(d.allPass, "HzSpinBox"), offsetof(output, AllPassHz));
         }},
        {"all-pass Q", Place::Output, R::Holds,
         [](const Windows& d) {
             return one(named<QWidget>(d.allPass, "QValueLabel"), offsetof(output, AllPassQ));
         }},
        {"delay group delay sliders", Place::Output, R::Shown,
         [](const Windows& d) { return each(d.delays->m_delaySliders, offsetof(output, delay)); }},
        {"delay group delay boxes", Place::Output, R::Shown,
         [](const Windows& d) {
             return each(d.delays->m_delayMsBoxes + d.delays->m_delayCmBoxes +
                             d.delays->m_delayInchBoxes,
                         offsetof(output, delay));
         }},
        {"delay group level sliders", Place::Output, R::Shown,
         [](const Windows& d) { return each(d.delays->m_levelSliders, offsetof(output, gain)); }},
        {"delay group level boxes", Place::Output, R::Signed,
         [](const Windows& d) { return each(d.delays->m_levelBoxes, offsetof(output, gain)); }},
        {"attenuation", Place::System, R::Shown,
         [](const Windows& d) {
             return one(d.advanced->ui->spinBox, offsetof(System, attenuation));
         }},
        {"auxiliary source", Place::System, R::Shown,
         [](const Windows& d) {
             return one(d.advanced->ui->comboBox, offsetof(System, Autosource));
         }},
        {"noise gate", Place::System, R::Shown,
         [](const Windows& d) { return one(d.advanced->ui->comboBox_2, offsetof(System, Noise)); }},
        {"source volume boxes", Place::System, R::Shown,
         [](const Windows& d) { return sourceVolumes(d, false); }},
        {"source volume sliders", Place::System, R::Shown,
         [](const Windows& d) { return sourceVolumes(d, true); }},
        {"mixer cell boxes", Place::Output, R::Shown,
         [](const Windows& d) { return mixerCells(d, false); }},
        {"mixer cell sliders", Place::Output, R::Shown,
         [](const Windows& d) { return mixerCells(d, true); }},
    };
    return list;
}

// Anything that is not Band, Output or Input falls through to the System bounds after the switch.
RecordRanges::Bounds boundsOf(Place place, size_t offset)
{
    switch (place) {
    case Place::Band:
        return RecordRanges::shownBandBounds(offset);
    case Place::Output:
        return RecordRanges::shownBounds(OutputData, offset);
    case Place::Input:
        return RecordRanges::shownBounds(InputData, offset);
    case Place::System:
        break;
    }
    return RecordRanges::shownBounds(SystemData, offset);
}

// A slider's or box's minimum and maximum; a list's first and last index.
bool rangeOf(const QWidget* widget, double* min, double* max)
{
    // Slider types come first; spin boxes, double spin boxes and combo boxes are checked after.
    // Any other widget returns false and leaves min and max untouched.
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget)) {
        *min = slider->minimum();
        *max = slider->maximum();
    } else if (const auto* box = qobject_cast<const QSpinBox*>(widget)) {
        *min = box->minimum();
        *max = box->maximum();
    } else if (const auto* box = qobject_cast<const QDoubleSpinBox*>(widget)) {
        *min = box->minimum();
        *max = box->maximum();
    } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
        *min = 0;
        *max = list->count() - 1;
    } else {
        return false;
    }
    return true;
}

// Comparisons are exact on doubles. For a field of 10 to 20: Shown needs 10 to 20, Signed needs
// -20 to 20, and Holds accepts 0 to 30 but rejects 12 to 30.
bool fits(Relation relation, double min, double max, const RecordRanges::Bounds& field)
{
    switch (relation) {
    case Relation::Shown:
        return min == field.min && max == field.max;
    case Relation::Signed:
        return min == -field.max && max == field.max;
    case Relation::Holds:
        break;
    }
    // Holds, and any value the switch does not handle, pass when the control's range contains the
    // field's.
    return min <= field.min && max >= field.max;
}

} // namespace

// The controls take their ranges from the table of field ranges: a control that drifts from
// the range the window shows its field in is caught here.
class tst_ControlRanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rangeOfEachControl_data();
    void rangeOfEachControl();
    void qTableHoldsTheCodes();

private:
    // Kept for the whole run, so every row checks the same connected window.
    std::unique_ptr<m_widget> m_window;
    // The all-pass dialog gets this member's address, so the channel outlives the dialog.
    uchar m_allPassChannel = 0;
    Windows m_windows;
};

// Channel 1's corners at the ends of their ranges: the panel then shows both whole.
void tst_ControlRanges::initTestCase()
{
    // Settings go to a temporary folder, and the device is reset to factory records before
    // anything connects.
    useTemporarySettings();
    device().reset();
    device().loadFactoryRecords();
    const RecordRanges::Bounds high =
        RecordRanges::shownBounds(OutputData, offsetof(output, hFreq));
    const RecordRanges::Bounds low = RecordRanges::shownBounds(OutputData, offsetof(output, lFreq));
    // Channel 1's high-pass corner is set to its lowest shown value and its low-pass corner to its
    // highest, each as a 2-byte field.
    emu::setOutputField(device(), 0, int(offsetof(output, hFreq)), 2, high.min);
    emu::setOutputField(device(), 0, int(offsetof(output, lFreq)), 2, low.max);
    // If no connection comes about, this fails initTestCase, and QtTest then runs none of the
    // rows.
    m_window = connectedWindow();
    QVERIFY(m_window);
    m_widget& w = *m_window;
    MessageModel* model = w.m_model;
    QFont font;
    m_windows.window = &w;
    // The dialogs are created without a parent; cleanupTestCase deletes each of them.
    m_windows.inputEq = new InputEq_Dialog(model, &w.m_iconFont);
    m_windows.allPass = new AllPassDialog(font, font, model, &m_allPassChannel);
    m_windows.delays = new delay_group_dialog(w.m_channelTypes, w.m_muteButtons, w.m_delaySpinBoxes,
                                              w.m_volumeSpinBoxes, w.m_linkedPairs, w.m_iconFont,
                                              w.m_delayGroups, model);
    // The delay group dialog is connected before use, as the opener does.
    m_windows.delays->startConnect();
    m_windows.advanced = new advanced_dialog(font, font, model);
    m_windows.sources = new audio_source_volume_dialog(font, model);
    m_windows.mixer = new remixing_dialog(model);
}

void tst_ControlRanges::cleanupTestCase()
{
    // The dialogs go first, while the window whose model and lists they were given still exists.
    delete m_windows.mixer;
    delete m_windows.sources;
    delete m_windows.advanced;
    delete m_windows.delays;
    delete m_windows.allPass;
    delete m_windows.inputEq;
    m_window.reset();
}

void tst_ControlRanges::rangeOfEachControl_data()
{
    QTest::addColumn<int>("index");
    // Each row carries only its index into cases, with the case name as the row tag.
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << i;
}

void tst_ControlRanges::rangeOfEachControl()
{
    QFETCH(int, index);
    QVERIFY(m_window);
    const Case& c = cases().at(index);
    const QList<Control> controls = c.controls(m_windows);
    // A case whose lambda finds no controls fails rather than passing with nothing checked.
    QVERIFY(!controls.isEmpty());
    for (const Control& control : controls) {
        double min = 0;
        double max = 0;
        QVERIFY2(control.widget != nullptr && rangeOf(control.widget, &min, &max),
                 "a control without a range");
        const RecordRanges::Bounds field = boundsOf(c.place, control.offset);
        // Fails when the lookup gives no range wider than one value at the offset, which points to
        // a wrong offset or place.
        QVERIFY2(field.max > field.min, "no field at the offset");
        // On failure, the message gives the control's object name, its range and the field's
        // bounds.
        QVERIFY2(fits(c.relation, min, max, field),
                 qPrintable(QStringLiteral("%1: %2 .. %3, field %4 .. %5")
                                .arg(control.widget->objectName())
                                .arg(min)
                                .arg(max)
                                .arg(field.min)
                                .arg(field.max)));
    }
}

// The Q boxes show a code through the Q table: it has an entry for each code a field holds.
void tst_ControlRanges::qTableHoldsTheCodes()
{
    // The Q boxes of both EQ grids and the all-pass Q box show codes through the Q table, so both
    // fields must span exactly its first to last code.
    const RecordRanges::Bounds band = RecordRanges::shownBandBounds(offsetof(EqBand, bw));
    const RecordRanges::Bounds allPass =
        RecordRanges::shownBounds(OutputData, offsetof(output, AllPassQ));
    for (const RecordRanges::Bounds& codes : {band, allPass}) {
        QCOMPARE(codes.min, kQCodeMin);
        QCOMPARE(codes.max, kQCodeMax);
    }
}

QTEST_MAIN(tst_ControlRanges)
#include "tst_controlranges.moc"
