/*
 * Tests the input EQ dialog against the emulated processor, using a connected model made fresh in
 * init and a dialog built by open() and deleted in cleanup. Most tests wrap an action in writesOf,
 * which returns the writes it caused. They compare those writes as (channel, piece) pairs through
 * piecesOf, or compare a payload with recordPiece of the model's record, and also check the
 * model's records and the controls. Mouse tests first call showLaidOut so that the plot has fixed
 * pixel geometry. They then drive the QCustomPlot with synthetic events from sendMouse, and read
 * point and handle positions from the dialog's plot items.
 */
#include "ChTypeButton.h"
#include "CurveEq.h"
#include "DialogFixture.h"
#include "InputEq_Dialog.h"
#include "MousePath.h"
#include "QValueTable.h"
#include "delay_DoubleSpinBox_control.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>
#include <qcustomplot.h>

using namespace dialogtest;

using Pieces = QList<QPair<int, int>>;
// Registered so that Pieces can be a QTest data column.
Q_DECLARE_METATYPE(Pieces)

namespace {
// Sensitivity and delay edits write piece 7. Pieces are 8-byte slices of the input record: piece 7
// starts at byte 7 x 8 = 56, piece 3 at 24 and piece 2 at 16.
constexpr int kLevelPiece = 7;

Pieces pieces(std::initializer_list<QPair<int, int>> list)
{
    return QList<QPair<int, int>>(list);
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons)
{
    // Moves carry no button. Presses and releases name the left button, while buttons gives the
    // state held after the event.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global position is mapped from the local one so that handlers reading either see the
    // same point.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos.toPoint()), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Input bands at distinct heights, so no two points or handles overlap on the plot.
void spreadBands(input* rec)
{
    // Levels run 420, 480, ..., 780 for bands 0..6, so every band sits at its own height.
    for (int b = 0; b < 7; ++b)
        rec->EQ[b].level = uint16_t(420 + 60 * b);
}
} // namespace

// The input EQ dialog against the emulated processor.
class tst_InputEqDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingFrames_data();
    void openingFrames();
    void openingShowsFirstInput();
    void recordsOutsideTheControls();
    void boxLeftWithoutEdit_data();
    void boxLeftWithoutEdit();
    void linkButtons();
    void linkedSensitivity();
    void delayOwnInputOnly();
    void unitSwitchSilent();
    void bandEdits_data();
    void bandEdits();
    void bandSwitch();
    void bandSwitchesByKeys();
    void currentLineStaysChecked();
    void deviceReplyIgnored();
    void pointDrags_data();
    void pointDrags();
    void qHandleDrags();
    void qHandleAfterBoxClick();
    void qHandleOverANeighbourTakesTheHover();

private:
    void open();
    void showLaidOut();
    QPointF pointPixel(int band) const;
    // Clicking link button 0 is what the linked tests rely on: after it, inputs 0-1 and 2-3 edit
    // together, while input 2 stays apart from 0-1 and input 4 apart from 2-3.
    void linkAll() { QTest::mouseClick(m_dialog->m_linkButtons.at(0), Qt::LeftButton); }

    // The model owns the records the dialog edits. The dialog is a raw pointer that cleanup
    // deletes before resetting the model.
    std::unique_ptr<MessageModel> m_model;
    InputEq_Dialog* m_dialog = nullptr;
    QFont m_iconFont;
};

void tst_InputEqDialog::init()
{
    m_model = connectedModel();
    QVERIFY(m_model);
}

void tst_InputEqDialog::cleanup()
{
    delete m_dialog;
    m_dialog = nullptr;
    m_model.reset();
}

void tst_InputEqDialog::open()
{
    m_dialog = new InputEq_Dialog(m_model.get(), &m_iconFont);
    // With delete-on-close off, closing the dialog cannot free it behind m_dialog.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // UpdateData loads the model's records into the controls; openingFrames checks that this
    // writes nothing.
    m_dialog->UpdateData();
}

void tst_InputEqDialog::showLaidOut()
{
    // A fixed size keeps pixel positions the same between runs. The replot and RefreshCurve place
    // the control points and Q handles before any pixel is read.
    m_dialog->resize(849, 649);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    m_dialog->plot()->replot();
    m_dialog->RefreshCurve(m_dialog->m_selectedBand);
}

QPointF tst_InputEqDialog::pointPixel(int band) const
{
    // This is the pixel of the band's control point on the plot, taken from its position anchor.
    return m_dialog->m_controlPoints.at(band)->position->pixelPosition();
}

void tst_InputEqDialog::openingFrames_data()
{
    QTest::addColumn<int>("inputIndex");
    QTest::addColumn<int>("polar");
    QTest::addColumn<int>("sensitivity");

    QTest::newRow("defaults") << 0 << 0 << 0;
    QTest::newRow("input 4 inverted") << 3 << 1 << 0;
    QTest::newRow("input 9 inverted, 10V") << 8 << 1 << 2;
    QTest::newRow("input 2 sensitivity 7") << 1 << 0 << 7;
    QTest::newRow("input 6 polarity 2") << 5 << 2 << 0;
}

// Opening shows every stored value and writes nothing, an inverted or non-6V input included.
void tst_InputEqDialog::openingFrames()
{
    QFETCH(int, inputIndex);
    QFETCH(int, polar);
    QFETCH(int, sensitivity);

    // polar and valume are set on the record before the dialog opens, so only the opening's own
    // writes are counted.
    input* rec = m_model->m_inputs.value(uint8_t(inputIndex));
    rec->polar = uint8_t(polar);
    rec->valume = uint16_t(sensitivity);
    const QList<Write> sent = writesOf(*m_model, [this] { open(); });

    QVERIFY(sent.isEmpty());
    QCOMPARE(int(rec->valume), sensitivity);
    QCOMPARE(m_dialog->m_polarityButtons.at(inputIndex)->text(),
             polar ? QStringLiteral("反相") : QStringLiteral("正相"));
    // A stored sensitivity of 7 shows as the last entry, index 5, while the record keeps 7.
    QCOMPARE(m_dialog->m_sensitivityBoxes.at(inputIndex)->currentIndex(), qMin(sensitivity, 5));
    // Any nonzero polarity, 2 included, shows the button checked as inverted.
    QCOMPARE(m_dialog->m_polarityButtons.at(inputIndex)->isChecked(), polar != 0);
    QCOMPARE(int(rec->polar), polar);
}

void tst_InputEqDialog::openingShowsFirstInput()
{
    input* rec = m_model->m_inputs.value(0);
    rec->EQ[2].freq = 1234;
    rec->EQ[2].level = 605;
    open();
    QCOMPARE(int(m_dialog->m_currentInput), 0);
    QVERIFY(m_dialog->m_channelButtons.at(0)->isChecked());
    QVERIFY(m_dialog->m_lineButtons.at(0)->isChecked());
    QVERIFY(m_dialog->plot()->graph(0)->visible());
    QVERIFY(!m_dialog->plot()->graph(1)->visible());
    QCOMPARE(m_dialog->m_freqSpinBoxes.at(2)->value(), 1234);
    // Gain in dB is (level - 600) / 10: a level of 605 shows as 0.5, 700 as 10 and 800 as +20.
    QCOMPARE(m_dialog->m_gainSpinBoxes.at(2)->text(), QStringLiteral("0.5"));
    QCOMPARE(m_dialog->m_curves.at(0)->bandGain[2], 0.5);
    // Band 2, at a level away from 600, shows its switch on. Band 3, left at the default, shows it
    // off.
    QVERIFY(m_dialog->m_bandButtons.at(2)->isChecked());
    QVERIFY(!m_dialog->m_bandButtons.at(3)->isChecked());
    QCOMPARE(m_dialog->m_bandSliders.at(2)->value(), 605);
}

// Q codes beyond the table and a step past either end of the frequency range.
void tst_InputEqDialog::recordsOutsideTheControls()
{
    input* rec = m_model->m_inputs.value(0);
    // Q codes 0 and 65535 lie outside the table, and the two frequencies sit at the range's ends.
    rec->EQ[0].bw = 0;
    rec->EQ[1].bw = 65535;
    rec->EQ[5].freq = 20;
    rec->EQ[6].freq = 20000;
    const QList<Write> opening = writesOf(*m_model, [this] { open(); });
    QCOMPARE(opening.size(), 0);

    // The label for code 0 shows the Q of kQCodeMin and the label for code 65535 the Q of
    // kQCodeMax, so out-of-table codes are shown at the nearest table end.
    const QString high = QString::number(qValueForCode(kQCodeMin), 'f', 3);
    const QString low = QString::number(qValueForCode(kQCodeMax), 'f', 3);
    m_dialog->RefreshCurve(0);
    QVERIFY2(m_dialog->m_bandLabel->text().contains("Q:" + high),
             qPrintable(m_dialog->m_bandLabel->text()));
    m_dialog->RefreshCurve(1);
    QVERIFY2(m_dialog->m_bandLabel->text().contains("Q:" + low),
             qPrintable(m_dialog->m_bandLabel->text()));

    // Stepping below 20 Hz or above 20000 Hz changes nothing and writes nothing.
    const QList<Write> steps = writesOf(*m_model, [this] {
        m_dialog->m_freqSpinBoxes.at(5)->stepBy(-1);
        m_dialog->m_freqSpinBoxes.at(6)->stepBy(1);
    });
    QCOMPARE(steps.size(), 0);
    QCOMPARE(int(rec->EQ[5].freq), 20);
    QCOMPARE(int(rec->EQ[6].freq), 20000);
    QCOMPARE(m_dialog->m_freqSpinBoxes.at(6)->value(), 20000);
}

// A stored band value outside its box's range shows bounded; neither opening nor the box
// focused and left without an edit writes, while a typed value outside the range is written
// bounded.
void tst_InputEqDialog::boxLeftWithoutEdit_data()
{
    QTest::addColumn<QString>("box"); // "freq", "q" or "gain" of band 2
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("typed"); // empty: focused and left
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("written"); // -1: nothing

    // Q codes above the range show as 295 and code 0 as 4. Frequencies are bounded to 20..20000
    // and gain levels to 400..800, that is -20..+20 dB.
    QTest::newRow("Q 65535") << "q" << 65535 << "" << 295 << -1;
    QTest::newRow("Q 1000") << "q" << 1000 << "" << 295 << -1;
    QTest::newRow("Q 0") << "q" << 0 << "" << 4 << -1;
    QTest::newRow("25000 Hz") << "freq" << 25000 << "" << 20000 << -1;
    QTest::newRow("5 Hz") << "freq" << 5 << "" << 20 << -1;
    QTest::newRow("gain 65535") << "gain" << 65535 << "" << 800 << -1;
    QTest::newRow("gain 100") << "gain" << 100 << "" << 400 << -1;
    // Typing 1.0 into a box that shows a bounded value writes code 137. Typing -30 dB writes the
    // bounded level 400.
    QTest::newRow("Q 65535, 1.0 typed") << "q" << 65535 << "1.0" << 137 << 137;
    QTest::newRow("-30 dB typed") << "gain" << 600 << "-30" << 400 << 400;
}

void tst_InputEqDialog::boxLeftWithoutEdit()
{
    QFETCH(QString, box);
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(int, shown);
    QFETCH(int, written);

    input* rec = m_model->m_inputs.value(0);
    EqBand& band = rec->EQ[2];
    // The reference lets a single assignment seed whichever field of band 2 the row names; any
    // other name means gain.
    uint16_t& field = box == "freq" ? band.freq : box == "q" ? band.bw : band.level;
    field = uint16_t(stored);
    const QList<Write> opening = writesOf(*m_model, [this] { open(); });
    QCOMPARE(opening.size(), 0);
    showLaidOut();
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    // Gain is the default; freq and q pick the other boxes.
    QAbstractSpinBox* edited = m_dialog->m_gainSpinBoxes.at(2);
    if (box == "freq")
        edited = m_dialog->m_freqSpinBoxes.at(2);
    else if (box == "q")
        edited = m_dialog->m_qSpinBoxes.at(2);
    const QList<Write> sent = writesOf(*m_model, [&] {
        // Focus moves onto the box and then to delay box 0, so leaving the box fires its
        // edit-finished handling as a user would.
        edited->setFocus();
        QTRY_VERIFY(edited->hasFocus());
        if (!typed.isEmpty()) {
            edited->selectAll();
            QTest::keyClicks(edited, typed);
        }
        m_dialog->m_inputDelayBoxes.at(0)->setFocus();
        QTRY_VERIFY(!edited->hasFocus());
    });
    // The value is read through the property, which works for the int and double boxes alike.
    QCOMPARE(qRound(edited->property("value").toDouble()), shown);
    if (written == -1) {
        QCOMPARE(sent.size(), 0);
        QCOMPARE(int(field), stored);
        return;
    }
    // A write lands on input 0 as piece 2, the same number as the band, and its payload is that
    // piece of the model's record.
    QCOMPARE(piecesOf(sent), pieces({{0, 2}}));
    QCOMPARE(int(field), written);
    QCOMPARE(sent.first().payload, recordPiece(rec, 2));
}

void tst_InputEqDialog::linkButtons()
{
    open();
    auto colours = [this] {
        QList<int> list;
        for (int i = 0; i < InputEq_Dialog::kInputs; ++i)
            list << m_dialog->LinkColour(i);
        return list;
    };
    // LinkColour is -1 for an unlinked input.
    const QList<int> unlinked = QVector<int>(InputEq_Dialog::kInputs, -1).toList();
    const QList<int> linked = {0, 0, 1, 1, 2, 2, 3, -1, -1, -1, -1, -1};

    // Clicking link button 9 links inputs in pairs, 0-1, 2-3 and 4-5, with input 6 alone on colour
    // 3. A second click on 9 leaves this as it is, and button 4 clears every link. No click writes
    // anything.
    const QList<Write> sent = writesOf(*m_model, [&] {
        QTest::mouseClick(m_dialog->m_linkButtons.at(9), Qt::LeftButton);
        QCOMPARE(colours(), linked);
        QTest::mouseClick(m_dialog->m_linkButtons.at(9), Qt::LeftButton);
        QCOMPARE(colours(), linked);
        QTest::mouseClick(m_dialog->m_linkButtons.at(4), Qt::LeftButton);
        QCOMPARE(colours(), unlinked);
    });
    QCOMPARE(sent.size(), 0);
    QCOMPARE(m_dialog->m_linkButtons.at(9)->property("colorIndex").toString(),
             QStringLiteral("-1"));
}

void tst_InputEqDialog::linkedSensitivity()
{
    open();
    linkAll();
    QSignalSpy partnerChanges(m_dialog->m_sensitivityBoxes.at(3),
                              QOverload<int>::of(&QComboBox::currentIndexChanged));
    const QList<Write> sent =
        writesOf(*m_model, [this] { m_dialog->m_sensitivityBoxes.at(2)->setCurrentIndex(3); });
    // The partner, input 3, is written first and then input 2, the box that was edited, both as
    // piece 7. Input 4 is outside the pair and is left at 0.
    QCOMPARE(piecesOf(sent), pieces({{3, kLevelPiece}, {2, kLevelPiece}}));
    QCOMPARE(m_dialog->m_sensitivityBoxes.at(3)->currentIndex(), 3);
    QCOMPARE(int(m_model->m_inputs.value(3)->valume), 3);
    QCOMPARE(int(m_model->m_inputs.value(2)->valume), 3);
    QCOMPARE(sent.first().payload, recordPiece(m_model->m_inputs.value(3), kLevelPiece));
    QCOMPARE(int(m_model->m_inputs.value(4)->valume), 0);
    // The partner's box takes the new index without emitting currentIndexChanged, so the change
    // does not come back as a second write.
    QCOMPARE(partnerChanges.count(), 0);
}

void tst_InputEqDialog::delayOwnInputOnly()
{
    open();
    linkAll();
    delay_DoubleSpinBox_control* box = m_dialog->m_inputDelayBoxes.at(2);
    const QList<Write> sent = writesOf(*m_model, [box] {
        // Delay is per input even when linked: only input 2 is written, twice, and input 3 keeps
        // 0.
        emit box->editingFinished(100.7);
        box->setValue(480);
        // The step from 480 adds no third write, and the box's m_lastValue stays 480.
        box->stepBy(1);
    });
    QCOMPARE(piecesOf(sent), pieces({{2, kLevelPiece}, {2, kLevelPiece}}));
    QCOMPARE(int(m_model->m_inputs.value(2)->delay), 480);
    QCOMPARE(int(m_model->m_inputs.value(3)->delay), 0);
    QCOMPARE(box->m_lastValue, 480.0);
    // The device's copy of piece 7 starts at byte 56 of the input record.
    QCOMPARE(device().inputRecord(2).mid(56, 8), recordPiece(m_model->m_inputs.value(2), 7));
}

void tst_InputEqDialog::unitSwitchSilent()
{
    m_model->m_inputs.value(5)->delay = 240;
    open();
    // A stored delay of 240 shows as "5.000" in the opening unit.
    QCOMPARE(m_dialog->m_inputDelayBoxes.at(5)->text(), QStringLiteral("5.000"));
    // The third radio button in the dialog is the inch unit; its label is checked before use.
    auto* inches = m_dialog->findChildren<QRadioButton*>().at(2);
    QCOMPARE(inches->text(), QStringLiteral("英寸"));
    const QList<Write> sent = writesOf(*m_model, [inches] { inches->click(); });
    // Switching the unit only changes how the boxes show their values: nothing is written, and
    // every box's text matches textFromValue of its own value.
    QCOMPARE(sent.size(), 0);
    for (delay_DoubleSpinBox_control* box : qAsConst(m_dialog->m_inputDelayBoxes)) {
        QCOMPARE(box->m_unitMode, int(delay_DoubleSpinBox_control::Inches));
        QCOMPARE(box->text(), box->textFromValue(box->value()));
    }
    QVERIFY(m_dialog->m_inputDelayBoxes.at(5)->text() != QStringLiteral("5.000"));
}

// One value per bandEdits row, all acting on band 1 of input 0.
enum BandAction
{
    TypeFrequency,
    TypeStoredFrequency,
    TypeQ,
    MoveSlider,
    LinkedFrequency,
    LinkedGain
};

void tst_InputEqDialog::bandEdits_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<Pieces>("expected");

    QTest::newRow("new frequency") << int(TypeFrequency) << pieces({{0, 1}});
    QTest::newRow("stored frequency") << int(TypeStoredFrequency) << pieces({});
    QTest::newRow("Q") << int(TypeQ) << pieces({{0, 1}});
    QTest::newRow("slider, two codes") << int(MoveSlider) << pieces({{0, 1}, {0, 1}});
    QTest::newRow("linked frequency") << int(LinkedFrequency) << pieces({{0, 1}, {1, 1}});
    QTest::newRow("linked gain") << int(LinkedGain) << pieces({{0, 1}, {1, 1}});
}

void tst_InputEqDialog::bandEdits()
{
    QFETCH(int, action);
    QFETCH(Pieces, expected);

    open();
    // Only the linked rows link input 0 with input 1, the partner whose band 1 should follow.
    if (action == LinkedFrequency || action == LinkedGain)
        linkAll();
    input* rec = m_model->m_inputs.value(0);
    input* partner = m_model->m_inputs.value(1);
    // The frequency is kept so it can be entered again unchanged, which must write nothing.
    const uint16_t storedFreq = rec->EQ[1].freq;
    const QList<Write> sent = writesOf(*m_model, [&] {
        switch (action) {
        case TypeFrequency:
        case LinkedFrequency:
            emit m_dialog->m_freqSpinBoxes.at(1)->editingFinished(1234);
            break;
        case TypeStoredFrequency:
            emit m_dialog->m_freqSpinBoxes.at(1)->editingFinished(storedFreq);
            break;
        case TypeQ:
            emit m_dialog->m_qSpinBoxes.at(1)->editingFinished(40.6);
            break;
        case MoveSlider:
            m_dialog->m_bandSliders.at(1)->setValue(610);
            // Each slider step is written as soon as it happens, so two steps give two piece-1
            // writes.
            m_dialog->m_bandSliders.at(1)->setValue(620);
            break;
        case LinkedGain:
            emit m_dialog->m_gainSpinBoxes.at(1)->editingFinished(700);
            break;
        }
    });
    QCOMPARE(piecesOf(sent), expected);
    // The last write's payload must match band 1's piece of whichever input it went to.
    if (!sent.isEmpty())
        QCOMPARE(sent.last().payload,
                 recordPiece(m_model->m_inputs.value(uint8_t(sent.last().channel)), 1));
    switch (action) {
    case TypeQ:
        // A typed Q of 40.6 is stored as code 40.
        QCOMPARE(int(rec->EQ[1].bw), 40);
        break;
    case MoveSlider:
        QCOMPARE(int(rec->EQ[1].level), 620);
        QCOMPARE(m_dialog->m_gainSpinBoxes.at(1)->value(), 620.0);
        break;
    case LinkedFrequency:
        QCOMPARE(int(partner->EQ[1].freq), 1234);
        QCOMPARE(m_dialog->m_curves.at(1)->bandFreq[1], 1234.0);
        QCOMPARE(m_dialog->m_freqSpinBoxes.at(1)->value(), 1234);
        break;
    case LinkedGain:
        QCOMPARE(int(partner->EQ[1].level), 700);
        // Level 700 is (700 - 600) / 10 = 10 dB on the partner's curve. Input 2 is not linked to
        // input 0 and keeps 600.
        QCOMPARE(m_dialog->m_curves.at(1)->bandGain[1], 10.0);
        QCOMPARE(int(m_model->m_inputs.value(2)->EQ[1].level), 600);
        break;
    default:
        break;
    }
}

void tst_InputEqDialog::bandSwitch()
{
    open();
    QPushButton* button = m_dialog->m_bandButtons.at(4);
    QVERIFY(!button->isChecked());
    // A band that is off and has no saved level stays off when clicked, and nothing is written.
    const QList<Write> noBackup = writesOf(*m_model, [button] { button->click(); });
    QCOMPARE(noBackup.size(), 0);
    QVERIFY(!button->isChecked());

    const QList<Write> edit =
        writesOf(*m_model, [this] { emit m_dialog->m_gainSpinBoxes.at(4)->editingFinished(450); });
    QCOMPARE(piecesOf(edit), pieces({{0, 4}}));
    input* rec = m_model->m_inputs.value(0);
    // Switching band 4 off writes level 600 and keeps the edited 450, which switching it on again
    // writes back.
    const QList<Write> off = writesOf(*m_model, [button] { button->click(); });
    QCOMPARE(piecesOf(off), pieces({{0, 4}}));
    QCOMPARE(int(rec->EQ[4].level), 600);
    QVERIFY(!button->isChecked());
    const QList<Write> on = writesOf(*m_model, [button] { button->click(); });
    QCOMPARE(piecesOf(on), pieces({{0, 4}}));
    QCOMPARE(int(rec->EQ[4].level), 450);
    QVERIFY(button->isChecked());
}

// By keys: Tab from the last gain box reaches the band switches as one stop, the arrows move
// along them and Space switches a band as a click does.
void tst_InputEqDialog::bandSwitchesByKeys()
{
    open();
    showLaidOut();
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    const QList<Write> set =
        writesOf(*m_model, [this] { emit m_dialog->m_gainSpinBoxes.at(2)->editingFinished(450); });
    QCOMPARE(piecesOf(set), pieces({{0, 2}}));
    m_dialog->m_gainSpinBoxes.last()->setFocus();
    QTRY_VERIFY(m_dialog->m_gainSpinBoxes.last()->hasFocus());
    // Tab from the last gain box lands on the first band switch.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), m_dialog->m_bandButtons.first());
    // Two Right arrows move the focus from switch 0 to switch 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), m_dialog->m_bandButtons.at(2));
    const QList<Write> off =
        writesOf(*m_model, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); });
    QCOMPARE(piecesOf(off), pieces({{0, 2}}));
    QCOMPARE(int(m_model->m_inputs.value(0)->EQ[2].level), 600);
    // A single Tab leaves the whole group of switches.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(
        !m_dialog->m_bandButtons.contains(qobject_cast<QPushButton*>(QApplication::focusWidget())));
}

void tst_InputEqDialog::currentLineStaysChecked()
{
    open();
    QPushButton* current = m_dialog->m_lineButtons.at(0);
    // Clicking the current input's line button again leaves it checked and its graph shown.
    current->click();
    QVERIFY(current->isChecked());
    QVERIFY(m_dialog->plot()->graph(0)->visible());

    QPushButton* other = m_dialog->m_lineButtons.at(5);
    other->click();
    QVERIFY(m_dialog->plot()->graph(5)->visible());
    QCOMPARE(other->property("currIndex").toInt(), 5);
    // Choosing input 2 hides the current input's graph and unchecks its line button, while graph
    // 5, switched on by hand, stays visible.
    m_dialog->m_channelButtons.at(2)->click();
    QVERIFY(m_dialog->plot()->graph(5)->visible());
    QVERIFY(!m_dialog->plot()->graph(0)->visible());
    QVERIFY(!current->isChecked());
}

void tst_InputEqDialog::deviceReplyIgnored()
{
    open();
    const int shown = m_dialog->m_freqSpinBoxes.at(0)->value();
    QByteArray stored = device().inputRecord(0);
    stored[0] = char(0xE7); // band 0 at 999 Hz
    stored[1] = char(0x03);
    device().setInputRecord(0, stored);
    QSignalSpy replies(m_model.get(), &MessageModel::sig_InPutDataValueChange);
    // Reading input 0 again updates the model to the device's 999 Hz, but the open dialog keeps
    // the value it shows in the box and on the curve, and nothing is written.
    const QList<Write> sent = writesOf(*m_model, [this] { m_model->ReadInputData(ChannelId(0)); });
    QTRY_COMPARE(replies.count(), 1);
    QCOMPARE(sent.size(), 0);
    QCOMPARE(int(m_model->m_inputs.value(0)->EQ[0].freq), 999);
    QCOMPARE(m_dialog->m_freqSpinBoxes.at(0)->value(), shown);
    QCOMPARE(int(m_dialog->m_curves.at(0)->bandFreq[0]), shown);
}

void tst_InputEqDialog::pointDrags_data()
{
    QTest::addColumn<bool>("toTopLeft");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("level");

    QTest::newRow("to 20 Hz, +20 dB") << true << 20 << 800;
    QTest::newRow("to 20000 Hz, -20 dB") << false << 20000 << 400;
}

void tst_InputEqDialog::pointDrags()
{
    QFETCH(bool, toTopLeft);
    QFETCH(int, freq);
    QFETCH(int, level);

    spreadBands(m_model->m_inputs.value(0));
    open();
    showLaidOut();
    QCustomPlot* plot = m_dialog->plot();
    const QRect area = plot->axisRect()->rect();
    // The target is 40 pixels beyond the plot area, so the point is bounded to 20 Hz and +20 dB at
    // the top left, or to 20000 Hz and -20 dB at the bottom right.
    const QPointF target = toTopLeft ? QPointF(area.left() - 40, area.top() - 40)
                                     : QPointF(area.right() + 40, area.bottom() + 40);
    const QList<Write> sent = writesOf(*m_model, [&] {
        const QPointF start = pointPixel(3);
        sendMouse(plot, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // The move halfway makes the drag pass through the plot before reaching the target.
        sendMouse(plot, QEvent::MouseMove, (start + target) / 2, Qt::LeftButton);
        sendMouse(plot, QEvent::MouseMove, target, Qt::LeftButton);
        sendMouse(plot, QEvent::MouseButtonRelease, target, Qt::NoButton);
    });
    input* rec = m_model->m_inputs.value(0);
    QVERIFY(!sent.isEmpty());
    // Every write of the drag goes to input 0, piece 3, and the last one carries the final record.
    for (const Write& w : sent)
        QCOMPARE(qMakePair(w.channel, w.piece), qMakePair(0, 3));
    QCOMPARE(int(rec->EQ[3].freq), freq);
    QCOMPARE(int(rec->EQ[3].level), level);
    QCOMPARE(sent.last().payload, recordPiece(rec, 3));
    QCOMPARE(device().inputRecord(0).mid(24, 8), recordPiece(rec, 3));
    QCOMPARE(m_dialog->m_freqSpinBoxes.at(3)->value(), freq);
    QCOMPARE(m_dialog->m_gainSpinBoxes.at(3)->value(), double(level));
    // Releasing the mouse ends the drag, and m_dragPoint goes back to -1.
    QCOMPARE(m_dialog->m_dragPoint, -1);
}

// A handle drag sets Q = 2 x (distance to the point - the point's text width), in 4..295.
void tst_InputEqDialog::qHandleDrags()
{
    spreadBands(m_model->m_inputs.value(0));
    open();
    showLaidOut();
    QCustomPlot* plot = m_dialog->plot();
    m_dialog->RefreshCurve(2);
    const QFontMetrics metrics(m_dialog->m_controlPoints.at(2)->font());
    const double width = metrics.horizontalAdvance(QStringLiteral("3"));
    const QPointF point = pointPixel(2);
    const QPointF handle = m_dialog->m_rightQHandle->position->pixelPosition();
    // The right handle starts at the point's x plus the label width plus 7 pixels.
    QCOMPARE(handle.x(), point.x() + width + 14 / 2.0);

    input* rec = m_model->m_inputs.value(0);
    sendMouse(plot, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    QCOMPARE(m_dialog->m_dragHandle, 2);
    const double nearX = qRound(point.x() + width + 1);
    sendMouse(plot, QEvent::MouseMove, QPointF(nearX, point.y()), Qt::LeftButton);
    // Moving 1 pixel past the label gives Q = 2 x about 1, which is raised to the minimum of 4.
    QCOMPARE(int(rec->EQ[2].bw), 4);
    const double midX = qRound(point.x() + width) + 30;
    sendMouse(plot, QEvent::MouseMove, QPointF(midX, point.y()), Qt::LeftButton);
    // Moving 30 pixels past the label gives Q = 2 x 30 = 60, less the sub-pixel part the rounding
    // leaves.
    QCOMPARE(int(rec->EQ[2].bw), int(2 * (midX - point.x() - width)));
    sendMouse(plot, QEvent::MouseMove, QPointF(point.x() + 400, point.y()), Qt::LeftButton);
    // Moving 400 pixels out gives far more than 295, so Q is bounded to 295.
    QCOMPARE(int(rec->EQ[2].bw), 295);
    sendMouse(plot, QEvent::MouseButtonRelease, QPointF(point.x() + 400, point.y()), Qt::NoButton);

    writesOf(*m_model, [] {}); // the drag's writes have reached the device
    QCOMPARE(device().inputRecord(0).mid(16, 8), recordPiece(rec, 2));
    QCOMPARE(m_dialog->m_qSpinBoxes.at(2)->value(), 295.0);
}

// The handles edit the band they are drawn around, also after a box click chose it.
void tst_InputEqDialog::qHandleAfterBoxClick()
{
    spreadBands(m_model->m_inputs.value(0));
    open();
    showLaidOut();
    QCustomPlot* plot = m_dialog->plot();
    // Hovering band 2's point makes it the picked point.
    sendMouse(plot, QEvent::MouseMove, pointPixel(2), Qt::NoButton);
    QCOMPARE(m_dialog->m_pickedPoint, 2);
    // Clicking into band 5's Q box makes band 5 the selected band, and the right handle moves to
    // band 5's height.
    QTest::mouseClick(m_dialog->m_qSpinBoxes.at(5)->findChild<QLineEdit*>(), Qt::LeftButton);
    QCOMPARE(m_dialog->m_selectedBand, 5);

    input* rec = m_model->m_inputs.value(0);
    const QPointF handle = m_dialog->m_rightQHandle->position->pixelPosition();
    QCOMPARE(handle.y(), pointPixel(5).y());
    const QList<Write> sent = writesOf(*m_model, [&] {
        sendMouse(plot, QEvent::MouseButtonPress, handle, Qt::LeftButton);
        sendMouse(plot, QEvent::MouseMove, handle + QPointF(30, 0), Qt::LeftButton);
        sendMouse(plot, QEvent::MouseButtonRelease, handle + QPointF(30, 0), Qt::NoButton);
    });
    QCOMPARE(piecesOf(sent), pieces({{0, 5}}));
    QVERIFY(rec->EQ[5].bw > 14);
    // Band 2 keeps the Q of 14 it had when the dialog opened.
    QCOMPARE(int(rec->EQ[2].bw), 14);
}

// Band 4 stands where band 3's right handle is drawn: the mouse moving from band 3's number
// onto the handle keeps band 3, and the drag sets band 3's Q only.
void tst_InputEqDialog::qHandleOverANeighbourTakesTheHover()
{
    input* rec = m_model->m_inputs.value(0);
    spreadBands(rec);
    open();
    showLaidOut();
    m_dialog->RefreshCurve(2);
    // The first dialog is used only to find the frequency under band 2's right handle.
    const QPointF handle = m_dialog->m_rightQHandle->position->pixelPosition();
    const double underHandle = m_dialog->plot()->xAxis->pixelToCoord(handle.x());
    delete m_dialog;
    // Band 3 is moved under that handle at band 2's height, and the dialog is built again. The old
    // dialog is deleted here, and cleanup deletes the new one.
    rec->EQ[3].freq = uint16_t(qRound(underHandle));
    rec->EQ[3].level = rec->EQ[2].level;
    open();
    showLaidOut();

    QCustomPlot* plot = m_dialog->plot();
    sendMouse(plot, QEvent::MouseMove, pointPixel(2), Qt::NoButton);
    QCOMPARE(m_dialog->m_pickedPoint, 2);
    // By position alone the handle's pixel finds band 3, yet the hover that started on band 2 must
    // keep band 2 picked along the whole path.
    QCOMPARE(m_dialog->FindControlPoint(nullptr, handle.x(), handle.y()), 3);
    const EqBand neighbour = rec->EQ[3];
    const QList<Write> sent = writesOf(*m_model, [&] {
        for (const QPoint& p : mousePath(pointPixel(2).toPoint(), handle.toPoint())) {
            sendMouse(plot, QEvent::MouseMove, p, Qt::NoButton);
            QCOMPARE(m_dialog->m_pickedPoint, 2);
        }
        sendMouse(plot, QEvent::MouseButtonPress, handle, Qt::LeftButton);
        sendMouse(plot, QEvent::MouseMove, handle + QPointF(30, 0), Qt::LeftButton);
        sendMouse(plot, QEvent::MouseButtonRelease, handle + QPointF(30, 0), Qt::NoButton);
    });
    // The drag writes only band 2's piece, and band 3's frequency and level stay as they were.
    QCOMPARE(piecesOf(sent), pieces({{0, 2}}));
    QVERIFY(rec->EQ[2].bw > 14);
    QCOMPARE(rec->EQ[3].freq, neighbour.freq);
    QCOMPARE(rec->EQ[3].level, neighbour.level);
}

QTEST_MAIN(tst_InputEqDialog)
#include "tst_inputeqdialog.moc"
