#include "DeviceSteps.h"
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
    void sliderFocusOutUnmarks();
    void gridClickSelectsCell();
    void sidebarPlacement();

private:
    // A connected, shown and active window.
    bool openWindow();

    std::unique_ptr<m_widget> m_window;
};

void tst_WindowKeys::initTestCase()
{
    WindowHarness::useTemporarySettings();
}

void tst_WindowKeys::cleanup()
{
    steps::cancelPending();
    m_window.reset();
}

bool tst_WindowKeys::openWindow()
{
    m_window = WindowHarness::connectedWindow();
    if (m_window == nullptr)
        return false;
    m_window->show();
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
    QTest::newRow("Tab on channel 11")
        << "channel" << false << 0 << 11 << int(Qt::Key_Tab) << 0 << 0;
    QTest::newRow("Backtab on channel 0")
        << "channel" << false << 0 << 0 << int(Qt::Key_Backtab) << 0 << 11;
    QTest::newRow("Tab on channel 4") << "channel" << false << 0 << 4 << int(Qt::Key_Tab) << 0 << 5;
    QTest::newRow("grid Left at row 0 band 0")
        << "grid" << false << 0 << 0 << int(Qt::Key_Left) << 2 << 30;
    QTest::newRow("grid Right at row 2 band 30")
        << "grid" << false << 2 << 30 << int(Qt::Key_Right) << 0 << 0;
    QTest::newRow("grid Right at row 0 band 30")
        << "grid" << false << 0 << 30 << int(Qt::Key_Right) << 1 << 0;
    QTest::newRow("grid Tab keeps the cell")
        << "grid" << false << 1 << 12 << int(Qt::Key_Tab) << 1 << 12;
    QTest::newRow("graphic Left at band 0")
        << "grid" << true << 2 << 0 << int(Qt::Key_Left) << 2 << 30;
    QTest::newRow("graphic Right at band 30")
        << "grid" << true << 2 << 30 << int(Qt::Key_Right) << 2 << 0;
    QTest::newRow("slider Left at band 0")
        << "slider" << false << 2 << 0 << int(Qt::Key_Left) << 2 << 30;
    QTest::newRow("slider Right at band 30")
        << "slider" << false << 2 << 30 << int(Qt::Key_Right) << 2 << 0;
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
    if (graphic) {
        steps::whenModal("QMessageBox", [](QWidget* box) {
            for (QAbstractButton* button : static_cast<QMessageBox*>(box)->buttons())
                if (button->text() == QStringLiteral("确认"))
                    button->click();
        });
        w.ui->IllustrationButton->click();
        QTRY_VERIFY(!w.m_eqGridWidgets[0][0]->isEnabled());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

    QWidget* watched = nullptr;
    if (target == "channel") {
        w.m_channelButtons.at(start)->setChecked(true);
        QCOMPARE(int(g_currentChannel), start);
        watched = w.m_channelButtons.at(start);
    } else if (target == "grid") {
        w.m_selectedRow = row;
        w.m_selectedBand = start;
        watched = w.m_eqGridWidgets[row][start];
    } else {
        w.m_selectedBand = start;
        watched = w.m_bandSliders.at(start);
    }
    QTest::keyClick(watched, Qt::Key(key));

    if (target == "channel") {
        QCOMPARE(int(g_currentChannel), expected);
        QVERIFY(w.m_channelButtons.at(expected)->isChecked());
        return;
    }
    QCOMPARE(w.m_selectedBand, expected);
    if (target == "grid") {
        QCOMPARE(w.m_selectedRow, expectedRow);
        QCOMPARE(QApplication::focusWidget(), w.m_eqGridWidgets[expectedRow][expected]);
        return;
    }
    QCOMPARE(w.m_markedBand, expected);
    QCOMPARE(w.m_gainSpinBoxes.at(expected)->property("bgColor").toString(),
             QStringLiteral("selected"));
    QCOMPARE(w.m_gainSpinBoxes.at(start)->property("bgColor").toString(), QString());
    QCOMPARE(QApplication::focusWidget(), w.m_bandSliders.at(expected));
}

void tst_WindowKeys::sliderFocusOutUnmarks()
{
    QVERIFY(openWindow());
    m_widget& w = *m_window;
    w.m_selectedBand = 4;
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
    const auto expected = [&w, body](bool shown) {
        const int top = body->mapTo(&w, QPoint(0, 0)).y();
        const int height = body->height() - w.ui->ChannelWidget->height();
        const int left =
            shown ? w.width() - w.m_sidebar->width() - w.m_sidebar->getOffset() : w.width();
        return QRect(left, top, 300, height);
    };
    QCOMPARE(w.m_sidebar->objectName(), QStringLiteral("sidebar"));
    emit w.ui->Player_List_Button->pressed();
    QVERIFY(w.m_sidebar->isShown());
    QTRY_COMPARE(w.m_sidebar->geometry(), expected(true));
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QCOMPARE(w.ui->MaxButton->property("type").toString(), QStringLiteral("max"));
    QTRY_COMPARE(w.m_sidebar->geometry(), expected(true));
    emit w.ui->Player_List_Button->pressed();
    QVERIFY(!w.m_sidebar->isShown());
    QTRY_COMPARE(w.m_sidebar->geometry(), expected(false));

    // Restored in the middle of a slide: the panel ends where the new geometry puts it.
    emit w.ui->Player_List_Button->pressed();
    QTest::qWait(SlidingSidebar::SlideMs / 5);
    w.showNormal();
    QTRY_VERIFY(!w.isMaximized());
    QTest::qWait(SlidingSidebar::SlideMs);
    QCOMPARE(w.m_sidebar->geometry(), expected(true));
}

QTEST_MAIN(tst_WindowKeys)
#include "tst_windowkeys.moc"
