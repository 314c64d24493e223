/*
 * Tests several small widgets through their signals and a few exposed members. The widgets are
 * CustomComboBox with its original-index tracking, ChTypeButton opening its menu on press, and
 * m_PushButton asking a question before it toggles. Also covered are the m_slider_control mixer
 * cell linking slider, spin box and radio button, the press signals of ClickLabel and
 * ClickableSlider, ScrollingLabel's swinging offset and repaints, and ResizableImageLabel's
 * scaling. A modal question box holds the test inside a nested event loop, so QuestionAnswerer
 * answers it from a timer, which still fires in that loop. PaintCounter counts repaints, and
 * pressOn sends a press with no release, so tests see what a widget does on the press alone.
 */
#include "ChTypeButton.h"
#include "ClickLabel.h"
#include "ClickableSlider.h"
#include "CustomComboBox.h"
#include "ResizableImageLabel.h"
#include "ScrollingLabel.h"
#include "frequency_spinbox_control.h"
#include "m_PushButton.h"
#include "m_slider_control.h"

#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The counter is owned by the caller and must outlive the widget's painting.
    PaintCounter(QWidget* widget, int* paints) : m_paints(paints)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_paints;
        // Returning false lets the paint event go on, so counting does not change what is drawn.
        return false;
    }

private:
    int* m_paints;
};

// Answers the next question box with the given button and remembers what it asked.
class QuestionAnswerer : public QObject
{
public:
    // The timer polls every 10 ms and is not stopped after an answer, so a second box would be
    // answered as well and counted in asked.
    explicit QuestionAnswerer(QMessageBox::StandardButton answer) : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { answer_(); });
        m_timer.start(10);
    }

    QString question;
    QString title;
    int asked = 0;

private:
    void answer_()
    {
        // When no modal widget is up, or it is not a message box, the tick does nothing.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++asked;
        question = box->text();
        title = box->windowTitle();
        box->button(m_answer)->click();
    }

    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};

void pressOn(QWidget* widget, Qt::MouseButton button, QPoint position)
{
    QTest::mousePress(widget, button, Qt::NoModifier, position);
}

} // namespace

class tst_SmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void comboKeepsOriginalIndexes();
    void comboClearEmitsNothing();

    void typeButtonOpensMenuOnceAtPress();
    void typeButtonIgnoresRightPress();
    void typeButtonWithoutMenuIsPressed();

    void pushButtonAsksBeforeToggling_data();
    void pushButtonAsksBeforeToggling();
    void uncheckablePushButtonAsksNothing();

    void mixerCellFollowsSlider();
    void mixerCellBoundsSteppedLevel();
    void mixerCellRadio();

    void clickLabelAndSlider();
    void scrollingLabelSwings();
    void scrollingLabelRepaintsOnlyWhileMoving();
    void resizableImageLabelFitsPicture();
};

// Each added item stores its insertion number in Qt::UserRole, and currentIndexChanged reports
// that number. After B is removed, position 1 holds C, so the signal carries 2. Asking for the
// removed original 1 changes nothing and emits nothing. D gets original index 3 even though it
// sits at position 2, so original indexes are not reused.
void tst_SmallWidgets::comboKeepsOriginalIndexes()
{
    CustomComboBox combo;
    QSignalSpy spy(&combo, &CustomComboBox::currentIndexChanged);
    combo.addIndexedItem("A");
    combo.addIndexedItem("B");
    combo.addIndexedItem("C");
    QCOMPARE(spy.takeFirst().at(0).toInt(), 0);
    combo.removeItem(1);
    combo.setCurrentIndex(1);
    QCOMPARE(combo.currentText(), QStringLiteral("C"));
    QCOMPARE(combo.currentOriginalIndex(), 2);
    QCOMPARE(spy.takeFirst().at(0).toInt(), 2);
    combo.setCurrentOriginalIndex(1);
    QCOMPARE(combo.currentOriginalIndex(), 2);
    QVERIFY(spy.isEmpty());
    combo.setCurrentOriginalIndex(0);
    QCOMPARE(combo.currentText(), QStringLiteral("A"));
    QCOMPARE(spy.takeFirst().at(0).toInt(), 0);
    combo.addIndexedItem("D");
    QCOMPARE(combo.itemData(2, Qt::UserRole).toInt(), 3);
}

// Clearing emits no signal and leaves the original index at -1.
void tst_SmallWidgets::comboClearEmitsNothing()
{
    CustomComboBox combo;
    combo.addIndexedItem("A");
    QSignalSpy spy(&combo, &CustomComboBox::currentIndexChanged);
    combo.clear();
    QVERIFY(spy.isEmpty());
    QCOMPARE(combo.currentOriginalIndex(), -1);
}

void tst_SmallWidgets::typeButtonOpensMenuOnceAtPress()
{
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    auto* button = new ChTypeButton(&window);
    button->setGeometry(10, 10, 80, 30);
    button->setPopupMode(QToolButton::InstantPopup);
    QMenu menu;
    menu.addAction("front");
    menu.addAction("rear");
    button->setMenu(&menu);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int shown = 0;
    // A second aboutToShow means the menu was opened again from within the first opening.
    connect(&menu, &QMenu::aboutToShow, this, [&] {
        ++shown;
        // A second opening would run a nested loop; end it so that the test can fail.
        if (shown > 1)
            QTimer::singleShot(0, &menu, &QMenu::close);
    });
    QSignalSpy clicks(button, &ChTypeButton::sig_buttonClick);
    const QPoint press(20, 15);
    // With InstantPopup, the press alone must emit sig_buttonClick(true) once and show the menu
    // once.
    pressOn(button, Qt::LeftButton, press);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().at(0).toBool(), true);
    QTRY_VERIFY(menu.isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(shown, 1);
    // The menu opens at the pressed point rather than at the button's edge.
    QCOMPARE(menu.pos(), button->mapToGlobal(press));
    menu.close();
}

void tst_SmallWidgets::typeButtonIgnoresRightPress()
{
    ChTypeButton button;
    QMenu menu;
    menu.addAction("front");
    button.setMenu(&menu);
    button.setPopupMode(QToolButton::InstantPopup);
    button.resize(80, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &ChTypeButton::sig_buttonClick);
    // A right press must neither emit sig_buttonClick nor open the menu.
    pressOn(&button, Qt::RightButton, QPoint(10, 10));
    QCoreApplication::processEvents();
    QVERIFY(clicks.isEmpty());
    QVERIFY(!menu.isVisible());
}

void tst_SmallWidgets::typeButtonWithoutMenuIsPressed()
{
    ChTypeButton button;
    button.setPopupMode(QToolButton::InstantPopup);
    button.resize(40, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &ChTypeButton::sig_buttonClick);
    QSignalSpy toolkitClicks(&button, &QToolButton::clicked);
    // Without a menu, a full click emits both the button's own signal and QToolButton::clicked,
    // once each.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(toolkitClicks.count(), 1);
}

void tst_SmallWidgets::pushButtonAsksBeforeToggling_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("checkedAfter");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<int>("clickSignals");
    // A checked button asks the bypass question, an unchecked one asks the restore question. Yes
    // toggles the button, swaps its text and emits one clicked and one toggled. No leaves the
    // state, text and signals as they were. Rows with byMouse false check that click() called from
    // code asks too.
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const QString bypass = QStringLiteral("是否直通所有均衡?");
    const QString restore = QStringLiteral("是否恢复所有均衡?");
    QTest::newRow("bypass, yes") << true << yes << true << bypass << false << "恢复均衡" << 1;
    QTest::newRow("bypass, no") << true << no << true << bypass << true << "直通均衡" << 0;
    QTest::newRow("restore, yes") << false << yes << true << restore << true << "直通均衡" << 1;
    QTest::newRow("restore, no") << false << no << true << restore << false << "恢复均衡" << 0;
    QTest::newRow("click() by code, no")
        << true << no << false << bypass << true << "直通均衡" << 0;
    QTest::newRow("click() by code, yes")
        << false << yes << false << restore << true << "直通均衡" << 1;
}

void tst_SmallWidgets::pushButtonAsksBeforeToggling()
{
    QFETCH(bool, checked);
    m_PushButton button;
    button.setCheckable(true);
    button.setChecked(checked);
    button.setText(checked ? QStringLiteral("直通均衡") : QStringLiteral("恢复均衡"));
    button.resize(100, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QSignalSpy toggled(&button, &QPushButton::toggled);

    QFETCH(int, answer);
    // Made before the click, because both mouseClick and click() return only after the box has
    // been answered.
    QuestionAnswerer answerer{QMessageBox::StandardButton(answer)};
    QFETCH(bool, byMouse);
    if (byMouse)
        QTest::mouseClick(&button, Qt::LeftButton);
    else
        button.click();

    QCOMPARE(answerer.asked, 1);
    QCOMPARE(answerer.title, QStringLiteral("提示"));
    QFETCH(QString, question);
    QCOMPARE(answerer.question, question);
    QFETCH(bool, checkedAfter);
    QCOMPARE(button.isChecked(), checkedAfter);
    QFETCH(QString, textAfter);
    QCOMPARE(button.text(), textAfter);
    QFETCH(int, clickSignals);
    QCOMPARE(clicked.count(), clickSignals);
    QCOMPARE(toggled.count(), clickSignals);
    // clicked carries the new checked state.
    if (clickSignals > 0)
        QCOMPARE(clicked.first().at(0).toBool(), checkedAfter);

    // A declined question leaves the button's signals working.
    QTRY_VERIFY(!button.signalsBlocked());
    // After the question, the toggled signal must still work: a plain toggle adds exactly one
    // more.
    button.setChecked(!button.isChecked());
    QCOMPARE(toggled.count(), clickSignals + 1);
}

void tst_SmallWidgets::uncheckablePushButtonAsksNothing()
{
    m_PushButton button;
    button.setText("Reset");
    button.resize(100, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QuestionAnswerer answerer(QMessageBox::No);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Waiting 30 ms gives the answerer's 10 ms timer time to find a box, if one were shown.
    QTest::qWait(30);
    QCOMPARE(answerer.asked, 0);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(button.text(), QStringLiteral("Reset"));
}

void tst_SmallWidgets::mixerCellFollowsSlider()
{
    m_slider_control cell;
    auto* box = cell.findChild<frequency_spinbox_control*>("spinBox");
    QVERIFY(box);
    QSignalSpy values(&cell, &m_slider_control::ValueChange);
    // The spin box value and its m_lastValue follow the slider, and ValueChange is expected
    // exactly twice, both times with 40.
    cell.setSliderValue(40);
    QCOMPARE(box->value(), 40);
    QCOMPARE(box->m_lastValue, 40);
    QCOMPARE(cell.sliderValue(), 40);
    QCOMPARE(values.count(), 2);
    QCOMPARE(values.at(0).at(0).toInt(), 40);
    QCOMPARE(values.at(1).at(0).toInt(), 40);
}

void tst_SmallWidgets::mixerCellBoundsSteppedLevel()
{
    m_slider_control cell;
    auto* box = cell.findChild<frequency_spinbox_control*>("spinBox");
    box->setValue(95);
    QSignalSpy values(&cell, &m_slider_control::ValueChange);
    // PageUp from 95 ends at 100: the box holds 100, shows "100", moves the slider there and emits
    // ValueChange(100) once.
    QTest::keyClick(box, Qt::Key_PageUp);
    QCOMPARE(values.count(), 1);
    QCOMPARE(values.first().at(0).toInt(), 100);
    QCOMPARE(box->value(), 100);
    QCOMPARE(box->text(), QStringLiteral("100"));
    QCOMPARE(cell.sliderValue(), 100);
    // The cell's editingFinished(int) is emitted directly with a level below range; the cell
    // clamps it to 0.
    emit box->editingFinished(-5);
    QCOMPARE(values.last().at(0).toInt(), 0);
    QCOMPARE(cell.sliderValue(), 0);
}

void tst_SmallWidgets::mixerCellRadio()
{
    m_slider_control cell;
    auto* radio = cell.findChild<QRadioButton*>("radioButton");
    QVERIFY(radio);
    QSignalSpy clicked(&cell, &m_slider_control::sig_Clicked);
    // Setting the radio with a first argument of 1 checks it silently and leaves its signals
    // unblocked afterwards. With 0 it emits sig_Clicked carrying the new state, here false.
    cell.setRadioChecked(1, true);
    QVERIFY(radio->isChecked());
    QVERIFY(clicked.isEmpty());
    QVERIFY(!radio->signalsBlocked());
    cell.setRadioChecked(0, false);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toBool(), false);
}

void tst_SmallWidgets::clickLabelAndSlider()
{
    ClickLabel label;
    QSignalSpy labelClicks(&label, &ClickLabel::sig_clicked);
    // The label ignores a right press and emits sig_clicked(true) on a left press.
    pressOn(&label, Qt::RightButton, QPoint(2, 2));
    QVERIFY(labelClicks.isEmpty());
    pressOn(&label, Qt::LeftButton, QPoint(2, 2));
    QCOMPARE(labelClicks.count(), 1);
    QCOMPARE(labelClicks.first().at(0).toBool(), true);

    ClickableSlider slider(Qt::Vertical);
    slider.setRange(400, 800);
    slider.setValue(500);
    slider.resize(20, 200);
    QSignalSpy sliderClicks(&slider, &ClickableSlider::clicked);
    QSignalSpy lost(&slider, &ClickableSlider::lostFocus);
    // A press near the top reports 500, the value set before the press. A focus-out event sent
    // directly emits lostFocus once.
    pressOn(&slider, Qt::LeftButton, QPoint(10, 5));
    QCOMPARE(sliderClicks.count(), 1);
    QCOMPARE(sliderClicks.first().at(0).toInt(), 500);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&slider, &focusOut);
    QCOMPARE(lost.count(), 1);
}

void tst_SmallWidgets::scrollingLabelSwings()
{
    ScrollingLabel label;
    label.setText(QStringLiteral("A long title of the playing file"));
    const int textWidth = label.fontMetrics().boundingRect(label.text()).width();
    // The text is 50 px wider than the label. The offset rises by 2 on each tick to 60 at tick 29
    // and turns at tick 30 (58). It falls by 2 to -10 at tick 64, since 60 - 35*2 = -10, and turns
    // again at tick 65 (-8).
    label.resize(textWidth - 50, 20);
    QList<int> offsets;
    for (int tick = 0; tick < 70; ++tick) {
        label.advanceScroll();
        offsets << label.scrollOffset();
    }
    QCOMPARE(offsets.mid(0, 3), (QList<int>{2, 4, 6}));
    QCOMPARE(offsets.at(29), 60);
    QCOMPARE(offsets.at(30), 58);
    QCOMPARE(*std::max_element(offsets.begin(), offsets.end()), 60);
    QCOMPARE(offsets.at(64), -10);
    QCOMPARE(offsets.at(65), -8);

    // Once the text fits, the next tick puts the offset back to 0, and later ticks keep it there.
    label.resize(textWidth + 10, 20);
    label.advanceScroll();
    QCOMPARE(label.scrollOffset(), 0);
    label.advanceScroll();
    QCOMPARE(label.scrollOffset(), 0);
}

void tst_SmallWidgets::scrollingLabelRepaintsOnlyWhileMoving()
{
    ScrollingLabel label;
    label.setText(QStringLiteral("Intro.mp3"));
    // 20 px wider than the text, so it fits and should not move.
    label.resize(label.fontMetrics().boundingRect(label.text()).width() + 20, 20);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QCoreApplication::processEvents();
    int paints = 0;
    PaintCounter counter(&label, &paints);
    const auto ticks = [&label](int count) {
        for (int tick = 0; tick < count; ++tick) {
            label.advanceScroll();
            QCoreApplication::processEvents();
        }
    };

    ticks(3);
    // While the text fits, ticks cause no repaint.
    QCOMPARE(paints, 0);
    label.setText(QStringLiteral("A long title of the playing file that does not fit"));
    QCoreApplication::processEvents();
    paints = 0;
    ticks(3);
    QVERIFY(paints >= 3); // the label's own timer may tick as well
    label.setText(QStringLiteral("Intro.mp3"));
    QCoreApplication::processEvents();
    paints = 0;
    ticks(3);
    QCOMPARE(paints, 1); // back at the start once, then still
    QCOMPARE(label.scrollOffset(), 0);
}

void tst_SmallWidgets::resizableImageLabelFitsPicture()
{
    ResizableImageLabel label;
    label.resize(100, 100);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    label.setText("R210K");
    QCOMPARE(label.text(), QStringLiteral("R210K"));
    QPixmap picture(200, 100);
    picture.fill(Qt::red);
    label.setSourcePixmap(picture);
    // A 200x100 picture in a 100x100 label is shown at 100x50, keeping its aspect ratio; at
    // 400x100 the height limits it to 200x100.
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(100, 50));
    label.resize(400, 100);
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(200, 100));
}

QTEST_MAIN(tst_SmallWidgets)
#include "tst_smallwidgets.moc"
