/*
 * Checks the main window's keyboard handling. It covers the arrow keys moving and wrapping through
 * the channel buttons, the three-row EQ grid of 31 bands, and its band sliders and switches. It
 * checks that Tab and Backtab treat each of those groups as one stop, and the order Tab takes
 * through the window. It also covers the focus frame and where the sliding sidebar sits. Each test
 * opens a fresh connected window with openWindow(), sends keys to the widget that has the focus,
 * and reads back the window's selection fields and QApplication::focusWidget(). cleanup() cancels
 * queued modal handlers and destroys the window, so no test inherits another's focus or selection.
 */
#include "DeviceSteps.h"
#include "FocusMark.h"
#include "SlidingSidebar.h"
#include "WindowHarness.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "m_widget.h"
#include "qvalue_doubleSpinBox_control.h"
#include "ui_m_widget.h"

#include <QtTest>
#include <memory>

class tst_WindowKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keys_data();
    void keys();
    void tabLeavesEachGroup_data();
    void tabLeavesEachGroup();
    void tabFromStartGoesThroughTheWindow();
    void gridStopInGraphicMode();
    void bandSwitchesAreOneStop();
    void threeTabsAndSpaceKeepTheWindowOpen();
    void focusedControlIsDrawnDifferently_data();
    void focusedControlIsDrawnDifferently();
    void sliderFocusOutUnmarks();
    void gridClickSelectsCell();
    void sidebarPlacement();

private:
    // A connected, shown and active window.
    bool openWindow();
    // Confirms the switch to graphic mode; true once the window is active again.
    bool switchToGraphicMode();

    // Window of the current test; reset in cleanup(), so each test builds a new one.
    std::unique_ptr<m_widget> m_window;
};

void tst_WindowKeys::initTestCase()
{
    WindowHarness::useTemporarySettings();
}

void tst_WindowKeys::cleanup()
{
    // Pending modal handlers are cancelled first, so one left by switchToGraphicMode cannot act on
    // a dialog of the next test.
    steps::cancelPending();
    m_window.reset();
}

bool tst_WindowKeys::openWindow()
{
    m_window = WindowHarness::connectedWindow();
    // connectedWindow() can return null; the caller then fails its QVERIFY.
    if (m_window == nullptr)
        return false;
    // Focus checks need an active window, so this waits for activation and returns the result.
    m_window->show();
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

bool tst_WindowKeys::switchToGraphicMode()
{
    // The handler is registered before the click, because the click opens the message box modally.
    // It clicks the button with the text shown.
    steps::whenModal("QMessageBox", [](QWidget* box) {
        for (QAbstractButton* button : static_cast<QMessageBox*>(box)->buttons())
            if (button->text() == QStringLiteral("确认"))
                button->click();
    });
    m_window->ui->IllustrationButton->click();
    // Row 0's first cell turning disabled is the sign that the switch took effect; returns false
    // if that never happens within qWaitFor's default timeout.
    if (!QTest::qWaitFor([this] { return !m_window->m_eqGridWidgets[0][0]->isEnabled(); }))
        return false;
    // The message box took the activation, so the window is activated again before any key is
    // sent.
    m_window->activateWindow();
    return QTest::qWaitForWindowActive(m_window.get());
}

void tst_WindowKeys::keys_data()
{
    // target: "channel" (the start channel's button), "grid" (the cell at row, band) or
    // "slider" (the band's slider); expected: channel, or row and band (mark for a slider).
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<int>("expected");
    // Channel 11 is the last, so Right on it wraps to 0 and Left on 0 wraps to 11.
    QTest::newRow("Right on channel 11")
        << "channel" << false << 0 << 11 << int(Qt::Key_Right) << 0 << 0;
    QTest::newRow("Left on channel 0")
        << "channel" << false << 0 << 0 << int(Qt::Key_Left) << 0 << 11;
    QTest::newRow("Right on channel 4")
        << "channel" << false << 0 << 4 << int(Qt::Key_Right) << 0 << 5;
    // Cells go in reading order across the rows and wrap. Left at row 0 band 0 goes to row 2 band
    // 30, Right at the end of row 0 goes to the start of row 1, and Right at the end of row 2 goes
    // back to row 0.
    QTest::newRow("grid Left at row 0 band 0")
        << "grid" << false << 0 << 0 << int(Qt::Key_Left) << 2 << 30;
    QTest::newRow("grid Right at row 2 band 30")
        << "grid" << false << 2 << 30 << int(Qt::Key_Right) << 0 << 0;
    QTest::newRow("grid Right at row 0 band 30")
        << "grid" << false << 0 << 30 << int(Qt::Key_Right) << 1 << 0;
    // In graphic mode only row 2 stays enabled, so Left and Right wrap within it.
    QTest::newRow("graphic Left at band 0")
        << "grid" << true << 2 << 0 << int(Qt::Key_Left) << 2 << 30;
    QTest::newRow("graphic Right at band 30")
        << "grid" << true << 2 << 30 << int(Qt::Key_Right) << 2 << 0;
    // Sliders wrap within bands 0 to 30 and carry the mark with them.
    QTest::newRow("slider Left at band 0")
        << "slider" << false << 2 << 0 << int(Qt::Key_Left) << 2 << 30;
    QTest::newRow("slider Right at band 30")
        << "slider" << false << 2 << 30 << int(Qt::Key_Right) << 2 << 0;
    QTest::newRow("slider Right at band 7")
        << "slider" << false << 2 << 7 << int(Qt::Key_Right) << 2 << 8;
}

void tst_WindowKeys::keys()
{
    QFETCH(QString, target);
    QFETCH(bool, graphic);
    QFETCH(int, row);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expectedRow);
    QFETCH(int, expected);
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    if (graphic)
        QVERIFY(switchToGraphicMode());

    QWidget* watched = nullptr;
    if (target == "channel") {
        w.m_channelButtons.at(start)->setChecked(true);
        QCOMPARE(int(g_currentChannel), start);
        watched = w.m_channelButtons.at(start);
    } else if (target == "grid") {
        // The selection is set directly in the fields the window reads, instead of by clicking a
        // cell.
        w.m_selectedRow = row;
        w.m_selectedBand = start;
        watched = w.m_eqGridWidgets[row][start];
    } else {
        watched = w.m_bandSliders.at(start);
    }
    // The key comes as the user's does: to the control that holds the focus.
    watched->setFocus();
    QTRY_VERIFY(watched->hasFocus());
    QTest::keyClick(watched, Qt::Key(key));

    if (target == "channel") {
        // An arrow on a channel button selects the new channel as well as moving the focus.
        QCOMPARE(int(g_currentChannel), expected);
        QVERIFY(w.m_channelButtons.at(expected)->isChecked());
        QCOMPARE(QApplication::focusWidget(), w.m_channelButtons.at(expected));
        return;
    }
    QCOMPARE(w.m_selectedBand, expected);
    if (target == "grid") {
        QCOMPARE(w.m_selectedRow, expectedRow);
        QCOMPARE(QApplication::focusWidget(), w.m_eqGridWidgets[expectedRow][expected]);
        return;
    }
    // A slider move marks the new band: its gain box gets bgColor "selected", and the start band's
    // box is cleared.
    QCOMPARE(w.m_markedBand, expected);
    QCOMPARE(w.m_gainSpinBoxes.at(expected)->property("bgColor").toString(),
             QStringLiteral("selected"));
    QCOMPARE(w.m_gainSpinBoxes.at(start)->property("bgColor").toString(), QString());
    QCOMPARE(QApplication::focusWidget(), w.m_bandSliders.at(expected));
}

// Tab and Backtab leave the channel buttons, the grid's cells and its sliders.
void tst_WindowKeys::tabLeavesEachGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("key");
    for (const char* group : {"channel", "grid", "slider"}) {
        QTest::addRow("Tab on a %s", group) << group << int(Qt::Key_Tab);
        QTest::addRow("Backtab on a %s", group) << group << int(Qt::Key_Backtab);
    }
}

void tst_WindowKeys::tabLeavesEachGroup()
{
    QFETCH(QString, group);
    QFETCH(int, key);
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    QList<QWidget*> members;
    if (group == "channel") {
        for (QWidget* button : qAsConst(w.m_channelButtons))
            members << button;
    } else if (group == "grid") {
        for (int row = 0; row < 3; ++row) {
            for (QWidget* cell : w.m_eqGridWidgets[row])
                members << cell;
        }
    } else {
        for (QWidget* slider : qAsConst(w.m_bandSliders))
            members << slider;
    }
    // Member 5 lies inside each group rather than at either end.
    QWidget* start = members.at(5);
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    // Tab must leave the selected channel unchanged, even when it leaves a channel button.
    const int channel = g_currentChannel;
    QTest::keyClick(start, Qt::Key(key));
    QVERIFY(QApplication::focusWidget() != nullptr);
    QVERIFY2(!members.contains(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget()->objectName()));
    QCOMPARE(int(g_currentChannel), channel);
}

namespace {
// Presses key as the user does: the control with the focus receives it.
void press(QWidget* window, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window, key);
}
} // namespace

// From the start Tab goes through the areas in reading order and comes back round: the title
// bar first, then the body's panels, the strips and the player bar; the caption buttons are
// never reached.
void tst_WindowKeys::tabFromStartGoesThroughTheWindow()
{
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    // Focus starts on the window itself, before any control.
    w.setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), &w);
    const QList<QWidget*> areas = {w.ui->TitleBar,
                                   w.ui->HightAndLowPassesWidget,
                                   w.ui->JointDebuggingWidget,
                                   w.ui->CarWidgetBG,
                                   w.ui->Balanced_widget,
                                   w.ui->widget_Eq,
                                   w.ui->ChannelWidget,
                                   w.ui->PlaybackBar};
    // Returns the index of the first listed area that contains the widget, or -1 for a widget
    // outside all eight; such widgets are skipped in the order check below.
    const auto areaOf = [&areas](QWidget* widget) {
        for (int i = 0; i < areas.size(); ++i) {
            if (areas.at(i)->isAncestorOf(widget))
                return i;
        }
        return -1;
    };
    QList<QWidget*> visited;
    // Stops when Tab comes back to the first control. The cap of 400 presses makes a chain that
    // never closes fail instead of hanging.
    for (int i = 0; i < 400; ++i) {
        press(&w, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        if (!visited.isEmpty() && focus == visited.first())
            break;
        visited << focus;
    }
    QVERIFY2(visited.size() < 400, "Tab never came back to the first control");
    // The title bar's link button is the first stop from the window.
    QCOMPARE(visited.first(), w.ui->LinkButton);
    int area = 0;
    QList<int> reached;
    for (QWidget* widget : qAsConst(visited)) {
        QVERIFY2(widget->isVisible() && widget->isEnabled(), qPrintable(widget->objectName()));
        for (QWidget* caption : {w.ui->MinButton, w.ui->MaxButton, w.ui->CoseButton})
            QVERIFY(widget != caption);
        const int now = areaOf(widget);
        if (now == -1)
            continue;
        // Area indices may repeat but never fall, so Tab does not return to an earlier area before
        // the cycle closes.
        QVERIFY2(now >= area, qPrintable(widget->objectName()));
        area = now;
        if (!reached.contains(now))
            reached << now;
    }
    // reached holds each area once, in the order first seen, so this also checks that all eight
    // are reached.
    QCOMPARE(reached, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    // A group is one stop: the selected channel's button, one cell and one slider of the grid.
    const auto stopsAmong = [&visited](const QList<QWidget*>& group) {
        int stops = 0;
        for (QWidget* member : group)
            stops += visited.count(member);
        return stops;
    };
    QList<QWidget*> channels, cells, sliders, switches;
    // Each of the 31 bands adds three cells, one slider and one switch to their groups.
    for (int i = 0; i < 31; ++i) {
        for (int row = 0; row < 3; ++row)
            cells << w.m_eqGridWidgets[row][i];
        sliders << w.m_bandSliders.at(i);
        switches << w.m_bandButtons.at(i);
    }
    for (QPushButton* button : qAsConst(w.m_channelButtons))
        channels << button;
    // The channel group's one stop must be the selected channel's button.
    QCOMPARE(stopsAmong(channels), 1);
    QVERIFY(visited.contains(w.m_channelButtons.at(g_currentChannel)));
    QCOMPARE(stopsAmong(cells), 1);
    QCOMPARE(stopsAmong(sliders), 1);
    QCOMPARE(stopsAmong(switches), 1);
    // The mute buttons are not a group: each one is its own stop.
    for (QPushButton* mute : qAsConst(w.m_muteButtons))
        QVERIFY(visited.contains(mute));
    for (QWidget* player :
         {w.ui->Player_Previous_Button, w.ui->Player_Stop_Button, w.ui->Player_Next_Button})
        QVERIFY(visited.contains(player));
    // The music list is out of sight.
    for (QWidget* widget : qAsConst(visited))
        QVERIFY(!w.m_sidebar->isAncestorOf(widget));
}

// Graphic mode disables the frequency and Q rows: Tab then reaches the gain of the same band.
void tst_WindowKeys::gridStopInGraphicMode()
{
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    // Focusing row 1 at band 4 before the switch leaves the grid's stop in a row that graphic mode
    // then disables.
    w.m_eqGridWidgets[1][4]->setFocus();
    QTRY_VERIFY(w.m_eqGridWidgets[1][4]->hasFocus());
    QVERIFY(switchToGraphicMode());
    w.ui->Restore_Eq_Button->setFocus();
    QTRY_VERIFY(w.ui->Restore_Eq_Button->hasFocus());
    // The grid's stop follows Restore_Eq_Button in the tab chain.
    QTest::keyClick(w.ui->Restore_Eq_Button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.m_gainSpinBoxes.at(4));
}

// Tab from the band sliders comes to the first band switch; the arrows go along the switches
// and round their ends, and Tab comes back to the one it left. The grid's keys stay as they
// were.
void tst_WindowKeys::bandSwitchesAreOneStop()
{
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    w.m_bandSliders.at(0)->setFocus();
    QTRY_VERIFY(w.m_bandSliders.at(0)->hasFocus());
    // Gives -1 when the focus is not on a band switch, including when it is on no push button at
    // all, since qobject_cast then gives null.
    const auto focusedSwitch = [&w] {
        return w.m_bandButtons.indexOf(qobject_cast<QPushButton*>(QApplication::focusWidget()));
    };
    press(&w, Qt::Key_Tab);
    QCOMPARE(focusedSwitch(), 0);
    // Left on switch 0 wraps to 30; three Rights then go from 30 to 0, 1 and 2.
    press(&w, Qt::Key_Left);
    QCOMPARE(focusedSwitch(), 30);
    press(&w, Qt::Key_Right);
    press(&w, Qt::Key_Right);
    press(&w, Qt::Key_Right);
    QCOMPARE(focusedSwitch(), 2);
    press(&w, Qt::Key_Tab);
    QCOMPARE(focusedSwitch(), -1);
    // Backtab returns to switch 2, the one Tab left, not to switch 0.
    press(&w, Qt::Key_Backtab);
    QCOMPARE(focusedSwitch(), 2);
    press(&w, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w.m_bandSliders.at(0));
    press(&w, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w.m_bandSliders.at(1));
    QCOMPARE(w.m_markedBand, 1);
    // Moving between the switches and sliders by keys sends nothing to the device.
    QVERIFY(WindowHarness::writesAfterSettling(w).isEmpty());
}

void tst_WindowKeys::threeTabsAndSpaceKeepTheWindowOpen()
{
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    w.setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), &w);
    for (int i = 0; i < 3; ++i)
        press(&w, Qt::Key_Tab);
    // Space presses whatever control three Tabs reached; the window must stay shown, not
    // minimised, and active.
    press(&w, Qt::Key_Space);
    // The short wait lets any deferred hide or minimise happen before the checks.
    QTest::qWait(100);
    QVERIFY(w.isVisible());
    QVERIFY(!w.isMinimized());
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A control with the focus carries the frame of the focus colour; without it, none.
void tst_WindowKeys::focusedControlIsDrawnDifferently_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"LinkButton", "Main_Sour_comboBox", "Main_Vol_SpinBox",
                             "HPF_Hz_spinBox", "MM_radioButton", "CH3Mute_Button", "CH5Vol_Slider",
                             "CH1_Line_Button", "Player_Next_Button", "band switch 7"})
        QTest::newRow(name) << name;
}

void tst_WindowKeys::focusedControlIsDrawnDifferently()
{
    QFETCH(QString, name);
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    // "band switch 7" stands for m_bandButtons index 6, the seventh switch; the other rows are
    // looked up by object name.
    QWidget* control = name == QLatin1String("band switch 7") ? w.m_bandButtons.at(6)
                                                              : w.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    // Counts only the pixels exactly equal to the focus colour.
    const auto markPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)) == FocusMark::kColour;
        }
        return count;
    };
    w.setFocus();
    // The unfocused image is grabbed while the window itself holds the focus, so it must contain
    // no pixel of the focus colour.
    QTRY_VERIFY(!control->hasFocus());
    const QImage unfocused = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    const QImage focused = control->grab().toImage();
    QVERIFY(focused != unfocused);
    // A frame round the control, or round the line edit that covers a spin box.
    const QSize framed = qobject_cast<QAbstractSpinBox*>(control) != nullptr
                             ? control->findChild<QLineEdit*>()->size()
                             : control->size();
    // A one-pixel frame round a w by h area has about 2(w + h) pixels; requiring at least w + h
    // still demands most of a frame, not a few stray pixels.
    QVERIFY2(markPixels(focused) >= framed.width() + framed.height(),
             qPrintable(QString::number(markPixels(focused))));
    QCOMPARE(markPixels(unfocused), 0);
}

void tst_WindowKeys::sliderFocusOutUnmarks()
{
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    w.m_selectedBand = 4;
    // Right on slider 4 marks band 5; moving the focus to a frequency box must then clear the mark
    // without any write.
    QTest::keyClick(w.m_bandSliders.at(4), Qt::Key_Right);
    QCOMPARE(w.m_gainSpinBoxes.at(5)->property("bgColor").toString(), QStringLiteral("selected"));
    w.m_freqSpinBoxes.at(0)->setFocus();
    QCOMPARE(w.m_gainSpinBoxes.at(5)->property("bgColor").toString(), QString());
    QVERIFY(WindowHarness::writesAfterSettling(w).isEmpty());
}

void tst_WindowKeys::gridClickSelectsCell()
{
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    // Emitting the Q box's click signal selects its cell, which is in row 1.
    emit w.m_qSpinBoxes.at(7)->sig_clicked();
    QCOMPARE(w.m_selectedRow, 1);
    QCOMPARE(w.m_selectedBand, 7);
    QTest::keyClick(w.m_eqGridWidgets[1][7], Qt::Key_Right);
    QCOMPARE(w.m_selectedBand, 8);
    QCOMPARE(QApplication::focusWidget(), w.m_eqGridWidgets[1][8]);
    QVERIFY(WindowHarness::writesAfterSettling(w).isEmpty());
}

// The panel covers the body above the strips; maximising places it once the geometry is final.
void tst_WindowKeys::sidebarPlacement()
{
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    QWidget* body = w.ui->bodyWidget;
    // The expected panel is 300 wide and runs from the body's top down to the channel strip. When
    // shown, it is right-aligned less its offset; when hidden, it sits just past the window's
    // right edge.
    const auto expected = [&w, body](bool shown) {
        const int top = body->mapTo(&w, QPoint(0, 0)).y();
        const int height = body->height() - w.ui->ChannelWidget->height();
        const int left =
            shown ? w.width() - w.m_sidebar->width() - w.m_sidebar->getOffset() : w.width();
        return QRect(left, top, 300, height);
    };
    QCOMPARE(w.m_sidebar->objectName(), QStringLiteral("sidebar"));
    // Each press of the list button toggles the panel.
    emit w.ui->Player_List_Button->pressed();
    QVERIFY(w.m_sidebar->isShown());
    QTRY_COMPARE(w.m_sidebar->geometry(), expected(true));
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QCOMPARE(w.ui->MaxButton->property("type").toString(), QStringLiteral("max"));
    // Compared again after maximising, because the panel must be placed once the maximised
    // geometry is final.
    QTRY_COMPARE(w.m_sidebar->geometry(), expected(true));
    emit w.ui->Player_List_Button->pressed();
    QVERIFY(!w.m_sidebar->isShown());
    QTRY_COMPARE(w.m_sidebar->geometry(), expected(false));

    // Restored in the middle of a slide: the panel ends where the new geometry puts it.
    emit w.ui->Player_List_Button->pressed();
    // The window is restored a fifth of the way into the slide. After a full slide time, the panel
    // must sit where the restored geometry puts it.
    QTest::qWait(SlidingSidebar::SlideMs / 5);
    w.showNormal();
    QTRY_VERIFY(!w.isMaximized());
    QTest::qWait(SlidingSidebar::SlideMs);
    QCOMPARE(w.m_sidebar->geometry(), expected(true));
}

QTEST_MAIN(tst_WindowKeys)
#include "tst_windowkeys.moc"
