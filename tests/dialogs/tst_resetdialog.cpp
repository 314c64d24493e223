/*
 * Checks that each button of the reset dialog emits at most its one matching signal while the
 * dialog is still visible. After any button, or a close of the window, the dialog must be deleted.
 */
#include "reset_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The channel-type reset dialog only reports the choice; the window does the work.
class tst_ResetDialog : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
};

void tst_ResetDialog::buttons_data()
{
    // Each row gives the object name of a button and how often each signal must fire. An empty
    // name closes the dialog instead of clicking a button.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("defaults");
    QTest::addColumn<int>("clears");

    QTest::newRow("默认") << "pushButton" << 1 << 0;
    QTest::newRow("清空") << "pushButton_2" << 0 << 1;
    QTest::newRow("取消") << "pushButton_3" << 0 << 0;
    QTest::newRow("window frame") << QString() << 0 << 0;
}

void tst_ResetDialog::buttons()
{
    QFETCH(QString, button);
    QFETCH(int, defaults);
    QFETCH(int, clears);

    // The QPointer turns null once the dialog deletes itself, which is what the test waits for.
    QPointer<reset_dialog> dialog(new reset_dialog);
    QSignalSpy defaultSpy(dialog.data(), &reset_dialog::sig_channelTypeDefault);
    QSignalSpy clearSpy(dialog.data(), &reset_dialog::sig_clearChannelType);
    bool openWhenEmitted = false;
    // This runs at each emission, so it records whether the dialog was still visible when the
    // signal came.
    auto checkOpen = [&] { openWhenEmitted = dialog->isVisible(); };
    connect(dialog.data(), &reset_dialog::sig_channelTypeDefault, this, checkOpen);
    connect(dialog.data(), &reset_dialog::sig_clearChannelType, this, checkOpen);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));

    if (button.isEmpty()) {
        dialog->close();
    } else {
        auto* pushButton = dialog->findChild<QPushButton*>(button);
        QVERIFY(pushButton);
        QTest::mouseClick(pushButton, Qt::LeftButton);
    }

    // Retries until the deferred deletion has happened; the signal counts are checked only after
    // that.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(defaultSpy.count(), defaults);
    QCOMPARE(clearSpy.count(), clears);
    QCOMPARE(openWhenEmitted, defaults + clears > 0);
}

QTEST_MAIN(tst_ResetDialog)
#include "tst_resetdialog.moc"
