/*
 * Checks the keyboard handling that ButtonRow adds to a list of checkable push buttons. Arrow,
 * Home and End keys move focus among the visible buttons and wrap at either end. The row is a
 * single Tab stop that is re-entered at the button focus last left, and Space clicks the focused
 * button. Each test builds a fresh RowWindow and waits until it is active, because setFocus only
 * takes effect in an active window. It then sends keys to whichever widget holds focus and reads
 * back both the application's focus widget and the row's current().
 */
#include "ButtonRow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
// A line edit, a row of six checkable buttons "1".."6" and another line edit; the row's fifth
// button is hidden.
struct RowWindow
{
    RowWindow()
    {
        // The layout and every widget added to it are owned by the window. Default tab order
        // follows creation order: before, buttons 0 to 5, then after.
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        for (int i = 1; i <= 6; ++i) {
            auto* button = new QPushButton(QString::number(i), &window);
            button->setCheckable(true);
            layout->addWidget(button);
            buttons << button;
        }
        // Created only after the buttons so that it comes after them in the tab chain;
        // oneTabStopRemembered depends on that.
        after = new QLineEdit(&window);
        layout->addWidget(after);
        // Index 4 is the fifth button. The arrow rows expect Right from 3 to land on 5 and Left
        // from 5 to land on 3.
        buttons.at(4)->hide();
        row = new ButtonRow(buttons, &window);
        window.show();
        window.activateWindow();
    }

    // The key goes to the widget with the focus, as the user's does.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // Sending to the current focus widget lets a run of keys follow the focus as it moves.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    int focusedButton() const
    {
        // Gives -1 when a line edit or nothing has focus: the cast then yields null, which is not
        // in the list.
        return buttons.indexOf(qobject_cast<QPushButton*>(QApplication::focusWidget()));
    }

    // Declared before the other members because the initializer of before takes its address.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QLineEdit* after = nullptr;
    QList<QPushButton*> buttons;
    ButtonRow* row = nullptr;
};
} // namespace

class tst_ButtonRow : public QObject
{
    Q_OBJECT

private slots:
    void arrows_data();
    void arrows();
    void oneTabStopRemembered();
    void spaceClicks();
};

// Each row gives the starting index, the keys pressed in order, and the index expected to hold
// focus. For example, starting at 0, Left wraps to 5, the last visible button.
void tst_ButtonRow::arrows_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    const int right = Qt::Key_Right;
    const int left = Qt::Key_Left;
    QTest::newRow("Right") << 0 << QList<int>{right} << 1;
    QTest::newRow("Right past the hidden button") << 3 << QList<int>{right} << 5;
    QTest::newRow("Right round the end") << 5 << QList<int>{right} << 0;
    QTest::newRow("Left round the start") << 0 << QList<int>{left} << 5;
    QTest::newRow("Left past the hidden button") << 5 << QList<int>{left} << 3;
    QTest::newRow("Home") << 3 << QList<int>{int(Qt::Key_Home)} << 0;
    QTest::newRow("End") << 1 << QList<int>{int(Qt::Key_End)} << 5;
    QTest::newRow("there and back") << 2 << QList<int>{right, right, left, left} << 2;
}

void tst_ButtonRow::arrows()
{
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    RowWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Focus arrives through events, so QTRY_COMPARE polls until it settles.
    w.buttons.at(start)->setFocus();
    QTRY_COMPARE(w.focusedButton(), start);
    for (int key : keys)
        w.press(Qt::Key(key));
    QCOMPARE(w.focusedButton(), expected);
    QCOMPARE(w.row->current(), w.buttons.at(expected));
    // Moving with the arrows must not check any button; only Space toggles.
    for (QPushButton* button : qAsConst(w.buttons))
        QVERIFY(!button->isChecked());
}

// Tab comes into the row at the button the focus left it on, and goes on past the row;
// a click moves the stop as well. Arrows with a modifier are not the row's.
void tst_ButtonRow::oneTabStopRemembered()
{
    // Tab from before enters at button 0. Two Rights move to 2, Tab then leaves the row for after
    // rather than going to 3, and Backtab returns to 2.
    RowWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.before->setFocus();
    QTRY_VERIFY(w.before->hasFocus());
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedButton(), 0);
    w.press(Qt::Key_Right);
    w.press(Qt::Key_Right);
    w.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.after);
    w.press(Qt::Key_Backtab);
    QCOMPARE(w.focusedButton(), 2);

    // A mouse click moves the stop to 5, so Backtab from there goes straight to before and Tab
    // comes back to 5.
    QTest::mouseClick(w.buttons.at(5), Qt::LeftButton);
    QCOMPARE(w.focusedButton(), 5);
    w.press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w.before);
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedButton(), 5);

    // Shift+Left is left to other handlers, so current() stays on button 5.
    w.press(Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(w.row->current(), w.buttons.at(5));
}

void tst_ButtonRow::spaceClicks()
{
    RowWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // The spy is attached to button 1, the button that Right moves to from 0. The first Space
    // emits clicked(true) and checks it; the second unchecks it without moving focus.
    QSignalSpy clicked(w.buttons.at(1), &QPushButton::clicked);
    w.buttons.at(0)->setFocus();
    QTRY_COMPARE(w.focusedButton(), 0);
    w.press(Qt::Key_Right);
    w.press(Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toBool(), true);
    QVERIFY(w.buttons.at(1)->isChecked());
    w.press(Qt::Key_Space);
    QVERIFY(!w.buttons.at(1)->isChecked());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(w.focusedButton(), 1);
}

QTEST_MAIN(tst_ButtonRow)
#include "tst_buttonrow.moc"
