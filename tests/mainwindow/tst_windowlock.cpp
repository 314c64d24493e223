/*
 * Tests, with Qt Test, how the main window locks and unlocks a simulated device with a six-digit
 * number. Each test builds a fresh m_widget in connectWindow, which loads the device's system
 * image with a chosen lock number and waits for the read-out. It then clears the device's request
 * log, so lockWrites and steps::waitForRequests count only what happens afterwards. Entries reach
 * encryption_dialog through steps::whenModal hooks, and message boxes are caught with
 * steps::closeNextBox. The hooks, the device and the EntryThrottle singletons are shared state:
 * init resets them and cleanup cancels the hooks before the window is destroyed.
 */
#include "DeviceAccess.h"
#include "DeviceSteps.h"
#include "EntryThrottle.h"
#include "LinkFixture.h"
#include "MaskLayer.h"
#include "MessageModel.h"
#include "amp_dialog.h"
#include "encryption_dialog.h"
#include "gain_doubleSpinBox_control.h"
#include "m_widget.h"
#include "ui_encryption_dialog.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

using steps::device;

namespace {
// connectWindow waits until at least this many requests are logged, then also for the model's
// queue to drain, before it treats the connection as done.
constexpr int kReadOutFrames = 36; // the identification and the read-out

// Copies the device's current image and overwrites the four bytes at System::Pawss with the raw
// host-order bytes of number, so the device reports that lock on its next read; for example,
// 222222 makes the read-out find a lock.
QByteArray systemWithLock(int32_t number)
{
    QByteArray image = device().systemImage();
    image.replace(int(offsetof(System, Pawss)), int(sizeof number),
                  QByteArray(reinterpret_cast<const char*>(&number), sizeof number));
    return image;
}

// The lock numbers the window wrote, in order.
QList<int> lockWrites()
{
    // Only write requests on SystemData5Block are counted; each one contributes the int32 copied
    // from payload bytes 4 to 7.
    QList<int> numbers;
    for (const QByteArray& frame : steps::requests()) {
        if (uint8_t(frame.at(Frame::TypeOffset)) != WriteRequest ||
            uint8_t(frame.at(Frame::ChannelOffset)) != SystemData5Block)
            continue;
        // memcpy reads the value without assuming the payload is aligned for int32_t.
        int32_t number = 0;
        std::memcpy(&number, steps::payloadOf(frame).constData() + 4, sizeof number);
        numbers << number;
    }
    return numbers;
}
} // namespace

// Every slot except lockTable_data's siblings starts from init's reset device and throttle; most
// tests begin with connectWindow.
class tst_WindowLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lockTable_data();
    void lockTable();
    void lockedBodyTakesNoKeys();
    void lockedMainControlsStayUsable();
    void keyboardStaysWithTheWindow();
    void overlayAfterMaximising();
    void overlayTranslucent();
    void entriesThrottled();
    void entryDialogChecksLength();
    void codeEntryEndsEmpty_data();
    void codeEntryEndsEmpty();
    void dismissedEntryLeavesNothing_data();
    void dismissedEntryLeavesNothing();
    void entryAcrossTheDeviceReturn_data();
    void entryAcrossTheDeviceReturn();

private:
    // Must run before any lockWrites or waitForRequests check, because it clears the log those
    // rely on.
    void connectWindow(int32_t deviceLock);
    // Enters text in the lock entry through "LockButton"; returns the hint shown, if any.
    QString enter(const QString& text);

    // Backs the settings path set in initTestCase, so the window's INI settings go to a directory
    // that is removed with the test object.
    QTemporaryDir m_settingsDir;
    // Created per test by connectWindow and released in cleanup after the pending hooks are
    // cancelled.
    std::unique_ptr<m_widget> m_window;
};

void tst_WindowLock::initTestCase()
{
    // Settings opened with the default format are written as INI files under the temporary
    // directory rather than in the user's own settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void tst_WindowLock::init()
{
    device().reset();
    device().loadFactoryRecords();
    // Clears the lock-entry failure count, so earlier failed entries cannot throttle this test;
    // entriesThrottled counts from zero.
    EntryThrottle::lockEntries().reset();
}

void tst_WindowLock::cleanup()
{
    // Cancelled first, so no pending modal or box hook can fire against a window being destroyed.
    steps::cancelPending();
    m_window.reset();
    // Drops the clock lambda from entriesThrottled, which captures that test's local now by
    // reference and would dangle afterwards.
    EntryThrottle::lockEntries().setClock({});
}

// The window is shown and linked by a click. Reading can take up to 10 s, and the extra 100 ms
// lets a late write show up. The check then asserts that the read-out itself wrote no lock before
// the log is cleared.
void tst_WindowLock::connectWindow(int32_t deviceLock)
{
    device().setSystemImage(systemWithLock(deviceLock));
    m_window = std::make_unique<m_widget>(1);
    m_window->show();
    m_window->ui->LinkButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(steps::requests().size() >= kReadOutFrames, 10000);
    QTRY_VERIFY(m_window->m_model->m_queue.isEmpty());
    QTest::qWait(100);
    QVERIFY(lockWrites().isEmpty());
    device().clearLog();
}

// Arms a hint catcher and a hook that types text and presses pushButton_2 once the dialog runs
// modally. After 50 ms, cancelPending drops whichever hook did not fire, so it cannot catch a
// later dialog or box. An empty result means no box appeared.
QString tst_WindowLock::enter(const QString& text)
{
    QString hint;
    steps::closeNextBox(&hint);
    steps::whenModal("encryption_dialog", [text](QWidget* widget) {
        auto* dialog = static_cast<encryption_dialog*>(widget);
        QTest::keyClicks(dialog->ui->lineEdit, text);
        emit dialog->ui->pushButton_2->pressed();
    });
    emit m_window->ui->LockButton->pressed();
    QTest::qWait(50);
    steps::cancelPending();
    return hint;
}

// lastHint is checked against the hint from the last typed entry only, because lockTable
// overwrites hint on each entry.
void tst_WindowLock::lockTable_data()
{
    QTest::addColumn<int>("deviceLock");
    QTest::addColumn<QStringList>("entries"); // "@n": the device reports lock number n
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QList<int>>("writes");
    QTest::addColumn<QString>("lastHint");
    // Example: with the device unlocked, typing 123456 locks it with one write of 123456 and shows
    // no hint.
    QTest::newRow("lock 123456") << 0 << QStringList{"123456"} << true << QList<int>{123456}
                                 << QString();
    // The second identical entry unlocks, and the window writes 0 to clear the lock.
    QTest::newRow("unlock with it")
        << 0 << QStringList{"123456", "123456"} << false << QList<int>{123456, 0} << QString();
    QTest::newRow("master code") << 0 << QStringList{"123456", "570846"} << false
                                 << QList<int>{123456, 0} << QString();
    QTest::newRow("wrong number") << 0 << QStringList{"123456", "654321"} << true
                                  << QList<int>{123456} << QStringLiteral("密码错误！");
    // The device takes 0 as no lock at all.
    QTest::newRow("000000 refused") << 0 << QStringList{"000000"} << false << QList<int>{}
                                    << QStringLiteral("000000不能用作密码，请换一个6位数字。");
    QTest::newRow("000000 does not unlock") << 0 << QStringList{"123456", "000000"} << true
                                            << QList<int>{123456} << QStringLiteral("密码错误！");
    // No entries: the lock comes only from the read-out, so nothing is written.
    QTest::newRow("read-out with a lock")
        << 222222 << QStringList{} << true << QList<int>{} << QString();
    QTest::newRow("read-out lock, unlocked by its number")
        << 222222 << QStringList{"222222"} << false << QList<int>{0} << QString();
    // After locking, the device reports 0; the window unlocks on that read alone, so writes stays
    // {123456}.
    QTest::newRow("read-out 0 unlocks")
        << 0 << QStringList{"123456", "@0"} << false << QList<int>{123456} << QString();
}

void tst_WindowLock::lockTable()
{
    QFETCH(int, deviceLock);
    QFETCH(QStringList, entries);
    QFETCH(bool, locked);
    QFETCH(QList<int>, writes);
    QFETCH(QString, lastHint);
    linktest::LogCapture log;
    connectWindow(deviceLock);
    // The read-out decides the starting state: locked exactly when the device's number is
    // non-zero.
    QCOMPARE(m_window->m_locked, deviceLock != 0);
    QString hint;
    for (const QString& entry : entries) {
        // For "@n" the expected write count doubles as the count of requests logged so far. In
        // "read-out 0 unlocks" it waits for the single lock write, triggers a read of
        // SystemData5Block and waits for that second request.
        if (entry.startsWith('@')) {
            QVERIFY(steps::waitForRequests(writes.size()));
            device().setSystemImage(systemWithLock(entry.mid(1).toInt()));
            m_window->m_model->ReadSystemData(SystemData5Block, nullptr, 0);
            QVERIFY(steps::waitForRequests(writes.size() + 1));
            continue;
        }
        hint = enter(entry);
    }
    // 200 ms gives trailing writes time to arrive before the write list is compared.
    QTest::qWait(200);
    QCOMPARE(lockWrites(), writes);
    QCOMPARE(hint, lastHint);
    QCOMPARE(m_window->m_locked, locked);
    QCOMPARE(m_window->m_maskLayer->isVisible(), locked);
    QCOMPARE(m_window->ui->LockButton->text(),
             locked ? QStringLiteral("解密") : QStringLiteral("加密"));
    // These four buttons are hidden while locked. SetUpButton stays visible and LockButton stays
    // enabled, so the lock can always be lifted.
    for (QWidget* button : {static_cast<QWidget*>(m_window->ui->FileButton),
                            static_cast<QWidget*>(m_window->ui->MixerButton),
                            static_cast<QWidget*>(m_window->ui->ResetButton),
                            static_cast<QWidget*>(m_window->ui->linkchannelButton)})
        QCOMPARE(button->isVisible(), !locked);
    QVERIFY(m_window->ui->SetUpButton->isVisible());
    QVERIFY(m_window->ui->LockButton->isEnabled());
    // While locked the menus offer only the language and the about entry.
    const QList<QAction*> menuEntries =
        m_window->m_fileMenu->actions() + m_window->m_setupMenu->actions();
    // The two menus must hold 10 actions in all; an action stays enabled when locked only if it
    // opens a submenu or is the about entry.
    QCOMPARE(menuEntries.size(), 10);
    for (QAction* action : menuEntries) {
        const bool stays = action->menu() != nullptr || action->text() == QStringLiteral("关于");
        QVERIFY2(action->isEnabled() == (stays || !locked), qPrintable(action->text()));
    }
    // Neither the number nor a code reaches the debug output.
    for (const QString& line : log.captured()) {
        for (const char* secret : {"123456", "222222", "570846", "654321", "40 e2 01"})
            QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
    }
}

// Locked at connection, so setFocus on the first gain spin box must be refused.
void tst_WindowLock::lockedBodyTakesNoKeys()
{
    connectWindow(123456);
    QVERIFY(m_window->m_locked);
    auto* gain = m_window->m_gainSpinBoxes.value(0);
    QVERIFY(gain != nullptr);
    const double before = gain->value();
    gain->setFocus();
    QVERIFY(!gain->hasFocus());
    // Keys sent straight to the spin box and a Tab to the window must neither send a request
    // within 300 ms, change the value, nor move focus into bodyWidget.
    for (int key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Tab, Qt::Key_Return})
        QTest::keyClick(gain, Qt::Key(key));
    QTest::keyClick(m_window.get(), Qt::Key_Tab);
    QVERIFY(steps::waitForRequests(0, 300));
    QCOMPARE(gain->value(), before);
    QVERIFY(!m_window->ui->bodyWidget->isAncestorOf(QApplication::focusWidget()));
}

// The lock keeps the tuning: volume, mute, source and loudness still reach the device.
void tst_WindowLock::lockedMainControlsStayUsable()
{
    // Only the main controls stay enabled; MixerButton is disabled even though it is visible here.
    connectWindow(123456);
    QVERIFY(m_window->m_locked);
    for (QWidget* control :
         QList<QWidget*>{m_window->ui->Main_Vol_SpinBox, m_window->ui->Main_Vol_Slider,
                         m_window->ui->MainMuteButton, m_window->ui->Main_Sour_comboBox,
                         m_window->ui->loudnessButton})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(!m_window->ui->MixerButton->isEnabled());
    const uint8_t muted = m_window->m_model->m_systemData.MainvolMuteFlg;
    // The mute click must log a write on SystemData1Block first, flip the model's flag (0 becomes
    // 1, anything else becomes 0) and write no lock.
    m_window->ui->MainMuteButton->click();
    QVERIFY(steps::waitForRequests(1, 3000));
    const QByteArray frame = steps::requests().constFirst();
    QCOMPARE(uint8_t(frame.at(Frame::TypeOffset)), uint8_t(WriteRequest));
    QCOMPARE(uint8_t(frame.at(Frame::ChannelOffset)), uint8_t(SystemData1Block));
    QCOMPARE(m_window->m_model->m_systemData.MainvolMuteFlg, uint8_t(muted == 0 ? 1 : 0));
    QVERIFY(lockWrites().isEmpty());
}

// Locked by the keyboard, the window keeps it: Tab reaches the lock button again.
void tst_WindowLock::keyboardStaysWithTheWindow()
{
    // The window is made active first, so the later activeWindow check shows that locking did not
    // move activation elsewhere.
    connectWindow(0);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(enter(QStringLiteral("123456")), QString());
    QVERIFY(m_window->m_locked);
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    // The mask must be a child of the window rather than a top-level window of its own; otherwise
    // it could take activation.
    QVERIFY(!m_window->m_maskLayer->isWindow());
    m_window->ui->SetUpButton->setFocus();
    // Backtab from SetUpButton landing on LockButton shows the focus chain skips the covered body.
    QTest::keyClick(m_window->ui->SetUpButton, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), m_window->ui->LockButton);
}

void tst_WindowLock::overlayAfterMaximising()
{
    connectWindow(123456);
    QWidget* body = m_window->ui->bodyWidget;
    // Compares geometry in global coordinates, so the check holds whatever parent the mask and
    // body have.
    const auto onScreen = [](const QWidget* widget) {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    QWidget* mask = m_window->m_maskLayer;
    QTRY_COMPARE(onScreen(mask), onScreen(body));
    m_window->showMaximized();
    QTRY_VERIFY(m_window->isMaximized());
    // The 50 ms lets the maximised geometry settle. QTRY then retries until the mask matches the
    // body again, and again after restoring and moving the window to (30, 40).
    QTest::qWait(50);
    QTRY_COMPARE(onScreen(mask), onScreen(body));
    m_window->showNormal();
    m_window->move(30, 40);
    QTRY_COMPARE(onScreen(mask), onScreen(body));
}

// The overlay is drawn by the window itself, no compositor needed: what lies under it shows
// at half its brightness; its text has the form's 50-point bold font.
void tst_WindowLock::overlayTranslucent()
{
    connectWindow(123456);
    QWidget* body = m_window->ui->bodyWidget;
    QTRY_VERIFY(m_window->m_maskLayer->isVisible());
    // grab renders children too, so covered includes the overlay and bare, taken after hiding it,
    // does not.
    const QImage covered = body->grab().toImage();
    m_window->m_maskLayer->hide();
    const QImage bare = body->grab().toImage();
    QCOMPARE(covered.size(), bare.size());
    // The strips, below the overlay's text.
    const QRect strips = m_window->ui->ChannelWidget->geometry();
    int compared = 0;
    // Samples every 7th pixel in both directions. Each colour channel must be within 3 of half the
    // bare value; for example, bare red 200 allows 97 to 103.
    for (int y = strips.top(); y <= strips.bottom(); y += 7) {
        for (int x = strips.left(); x <= strips.right(); x += 7) {
            const QColor under = bare.pixelColor(x, y);
            const QColor shown = covered.pixelColor(x, y);
            for (const auto& [seen, expected] : {std::pair{shown.red(), under.red()},
                                                 {shown.green(), under.green()},
                                                 {shown.blue(), under.blue()}})
                QVERIFY2(qAbs(seen - expected / 2) <= 3,
                         qPrintable(QStringLiteral("at %1, %2: %3 over %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown.name(), under.name())));
            ++compared;
        }
    }
    // More than 100 samples guards against an empty or tiny ChannelWidget area making the check
    // pass vacuously.
    QVERIFY(compared > 100);
    // QFontInfo reports the font actually resolved for the label, not only the one requested.
    const QFontInfo font(
        m_window->m_maskLayer->findChild<QLabel*>(QStringLiteral("label"))->font());
    QCOMPARE(font.pointSize(), 50);
    QVERIFY(font.bold());
}

void tst_WindowLock::entriesThrottled()
{
    // The fake clock stays at 1000 until moved, so the wait started by the failures cannot expire
    // on its own.
    qint64 now = 1000;
    EntryThrottle::lockEntries().setClock([&now] { return now; });
    connectWindow(123456);
    for (int i = 0; i < EntryThrottle::FreeFailures; ++i)
        QCOMPARE(enter(QStringLiteral("000001")), QStringLiteral("密码错误！"));
    // Refused, though right, while the wait lasts.
    QCOMPARE(enter(QStringLiteral("123456")), QStringLiteral("尝试次数过多，请30秒后再试。"));
    QVERIFY(m_window->m_locked);
    // A received lock number is never refused and never counts.
    device().setSystemImage(systemWithLock(123456));
    m_window->m_model->ReadSystemData(SystemData5Block, nullptr, 0);
    QVERIFY(steps::waitForRequests(1));
    QVERIFY(m_window->m_locked);
    QCOMPARE(EntryThrottle::lockEntries().failures(), EntryThrottle::FreeFailures);
    // Advancing by exactly FirstWaitMs is enough for the right number to be accepted; success
    // unlocks and resets failures to 0.
    now += EntryThrottle::FirstWaitMs;
    QCOMPARE(enter(QStringLiteral("123456")), QString());
    QVERIFY(!m_window->m_locked);
    QCOMPARE(EntryThrottle::lockEntries().failures(), 0);
}

void tst_WindowLock::entryDialogChecksLength()
{
    // Runs the dialog on its own, without a window or device.
    encryption_dialog dialog;
    QSignalSpy accepted(&dialog, &encryption_dialog::sig_ClickOk);
    QTest::keyClicks(dialog.ui->lineEdit, QStringLiteral("12a3b45"));
    // Letters are dropped as typed: "12a3b45" leaves "12345".
    QCOMPARE(dialog.ui->lineEdit->text(), QStringLiteral("12345"));
    QString hint;
    steps::closeNextBox(&hint);
    dialog.checkPasswordLength();
    QCOMPARE(hint, QStringLiteral("请输入6位密码！"));
    QVERIFY(accepted.isEmpty());
    // Input stops at six digits, so the field ends as "123456".
    QTest::keyClicks(dialog.ui->lineEdit, QStringLiteral("1234567"));
    QCOMPARE(dialog.ui->lineEdit->text(), QStringLiteral("123456"));
    // Accepting emits sig_ClickOk once, empties the field and disables pushButton_2 until the
    // dialog is shown again.
    dialog.checkPasswordLength();
    QCOMPARE(accepted.size(), 1);
    QVERIFY(dialog.ui->lineEdit->text().isEmpty());
    QVERIFY(!dialog.ui->pushButton_2->isEnabled());
    dialog.show();
    QVERIFY(dialog.ui->pushButton_2->isEnabled());
}

// The lock and the amplifier code entries keep no digit, however the entry ends.
void tst_WindowLock::codeEntryEndsEmpty_data()
{
    QTest::addColumn<bool>("amp");
    QTest::addColumn<QString>("end");
    // Five endings for each of the two dialogs, plus one amplifier-only row, give 11 rows.
    for (const bool amp : {false, true}) {
        for (const char* end : {"Escape", "close button", "cancel", "too short", "accepted"})
            QTest::addRow("%s, %s", amp ? "amplifier" : "lock", end) << amp << end;
    }
    QTest::newRow("amplifier, wrong code") << true << "wrong code";
}

// The amplifier throttle is reset before and after, so refused amplifier codes in one row cannot
// throttle another.
void tst_WindowLock::codeEntryEndsEmpty()
{
    QFETCH(bool, amp);
    QFETCH(QString, end);
    EntryThrottle::ampEntries().reset();
    std::unique_ptr<CodeEntryDialog> dialog;
    if (amp)
        dialog = std::make_unique<amp_dialog>();
    else
        dialog = std::make_unique<encryption_dialog>();
    QLineEdit* entry = dialog->ui->lineEdit;
    // Two rounds show that reopening also starts with an empty field.
    for (int round = 0; round < 2; ++round) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(entry->text(), QString());
        QString typed = QStringLiteral("123456");
        // The accepted amplifier row types its own code; every other amplifier row with six digits
        // is refused, which is the "wrong code" case.
        if (end == "too short")
            typed = QStringLiteral("12345");
        else if (end == "accepted" && amp)
            typed = QStringLiteral("415027");
        QTest::keyClicks(entry, typed);
        QCOMPARE(entry->text(), typed);
        QString hint;
        if (end == "Escape") {
            QTest::keyClick(entry, Qt::Key_Escape);
        } else if (end == "close button") {
            dialog->close();
        } else if (end == "cancel") {
            emit dialog->ui->pushButton->pressed();
        } else {
            steps::closeNextBox(&hint);
            emit dialog->ui->pushButton_2->pressed();
            steps::cancelPending();
        }
        QCOMPARE(entry->text(), QString());
        // Only a short or refused entry keeps the dialog open; every ending, open or closed, must
        // leave the field empty.
        QCOMPARE(dialog->isVisible(), end == "too short" || end == "wrong code");
        dialog->hide();
    }
    EntryThrottle::ampEntries().reset();
}

// Digits typed into the lock entry and dismissed are gone: "确认" in the next entry finds none.
void tst_WindowLock::dismissedEntryLeavesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("close button") << false;
}

void tst_WindowLock::dismissedEntryLeavesNothing()
{
    QFETCH(bool, escape);
    connectWindow(123456);
    QVERIFY(m_window->m_locked);
    // The first opening types a correct unlock number and dismisses it, either by Escape or by
    // closing.
    steps::whenModal("encryption_dialog", [escape](QWidget* widget) {
        auto* dialog = static_cast<encryption_dialog*>(widget);
        QTest::keyClicks(dialog->ui->lineEdit, QStringLiteral("123456"));
        if (escape)
            QTest::keyClick(dialog->ui->lineEdit, Qt::Key_Escape);
        else
            dialog->close();
    });
    emit m_window->ui->LockButton->pressed();
    QString hint;
    // The second opening confirms at once and must find no digits, so the length hint appears and
    // the lock stays without writes. close ends the modal dialog, which the short entry leaves
    // open.
    steps::whenModal("encryption_dialog", [&hint](QWidget* widget) {
        auto* dialog = static_cast<encryption_dialog*>(widget);
        steps::closeNextBox(&hint);
        emit dialog->ui->pushButton_2->pressed();
        dialog->close();
    });
    emit m_window->ui->LockButton->pressed();
    QCOMPARE(hint, QStringLiteral("请输入6位密码！"));
    QVERIFY(m_window->m_locked);
    QVERIFY(lockWrites().isEmpty());
}

void tst_WindowLock::entryAcrossTheDeviceReturn_data()
{
    // backWith is the device's lock number after the change, and title is the reason the entry
    // shows for it.
    QTest::addColumn<int>("openedWith"); // the device's lock number when the entry opens
    QTest::addColumn<bool>("unplugged"); // else the device reports its number once more
    QTest::addColumn<int>("backWith");
    QTest::addColumn<QString>("title");
    const QString open = QStringLiteral("，请重新打开）");
    QTest::newRow("to lock, back locked")
        << 0 << true << 222222 << QStringLiteral("加密（设备已加密") + open;
    QTest::newRow("to unlock, back unlocked")
        << 123456 << true << 0 << QStringLiteral("加密（设备已解密") + open;
    QTest::newRow("to unlock, back with another number")
        << 123456 << true << 654321 << QStringLiteral("加密（设备密码已更改") + open;
    // Even when the number comes back unchanged, a broken connection counts as a change.
    QTest::newRow("to lock, back unlocked")
        << 0 << true << 0 << QStringLiteral("加密（连接曾中断") + open;
    QTest::newRow("to unlock, another number read")
        << 123456 << false << 654321 << QStringLiteral("加密（设备密码已更改") + open;
}

// The lock entry is opened for one purpose, to lock with a new number or to unlock with the
// stored one. Once the device's lock state changes under it, it stops and says why: the
// digits typed before are dropped and those typed after, with Return, are neither a wrong
// unlock nor a new lock. Opened again, it serves the state the device now has.
void tst_WindowLock::entryAcrossTheDeviceReturn()
{
    QFETCH(int, openedWith);
    QFETCH(bool, unplugged);
    QFETCH(int, backWith);
    QFETCH(QString, title);
    connectWindow(openedWith);
    // connected() is polled to follow the detach and the reattach.
    DeviceAccess* access = DeviceAccess::of(m_window->m_model);
    QString hint;
    steps::closeNextBox(&hint);
    bool stepped = false;
    steps::whenModal("encryption_dialog", [&](QWidget* widget) {
        auto* dialog = static_cast<encryption_dialog*>(widget);
        // The guard closes the dialog on every exit, including an early return from a failed
        // QCOMPARE inside the hook, so the modal loop always ends.
        const auto closeAtEnd = qScopeGuard([dialog] { dialog->close(); });
        // Activating the dialog makes QApplication::focusWidget refer to a widget inside it.
        QApplication::setActiveWindow(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("加密"));
        // Two digits typed before the change must be dropped.
        QTest::keyClicks(dialog->ui->lineEdit, QStringLiteral("12"));
        if (unplugged) {
            device().detach();
            QTRY_VERIFY_WITH_TIMEOUT(!access->connected(), 10000);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("加密（设备未连接）"));
            device().setSystemImage(systemWithLock(backWith));
            device().attach();
            QTRY_VERIFY_WITH_TIMEOUT(access->connected(), 10000);
        } else {
            device().setSystemImage(systemWithLock(backWith));
            m_window->m_model->ReadSystemData(SystemData5Block, nullptr, 0);
        }
        // Waits up to 10 s until the model holds the new number and its queue is empty, before the
        // window and dialog state are checked.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->m_model->m_systemData.Pawss, backWith, 10000);
        QTRY_VERIFY(m_window->m_model->m_queue.isEmpty());
        QCOMPARE(m_window->m_locked, backWith != 0);
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->ui->lineEdit->text(), QString());
        QVERIFY(!dialog->ui->lineEdit->isEnabled());
        QVERIFY(!dialog->ui->pushButton_2->isEnabled());
        // Typed into the entry, and into whatever has the keyboard now.
        for (QWidget* keys :
             {static_cast<QWidget*>(dialog->ui->lineEdit), QApplication::focusWidget()}) {
            if (keys == nullptr || keys->window() != dialog)
                continue;
            QTest::keyClicks(keys, QStringLiteral("123456"));
            QTest::keyClick(keys, Qt::Key_Return);
        }
        // Set only at the end, so a failed check inside the hook shows up as stepped being false.
        stepped = true;
    });
    emit m_window->ui->LockButton->pressed();
    QVERIFY(stepped);
    QTest::qWait(100);
    steps::cancelPending();
    // No hint box, no lock write and no counted failure: the stopped entry was neither a wrong
    // unlock nor a new lock.
    QCOMPARE(hint, QString());
    QCOMPARE(lockWrites(), QList<int>());
    QCOMPARE(EntryThrottle::lockEntries().failures(), 0);
    QCOMPARE(m_window->m_locked, backWith != 0);
    QCOMPARE(m_window->m_model->m_systemData.Pawss, backWith);

    // The next entry takes the digits again, for what the device shows now.
    QCOMPARE(enter(backWith != 0 ? QString::number(backWith) : QStringLiteral("135790")),
             QString());
    QCOMPARE(m_window->m_locked, backWith == 0);
    QCOMPARE(lockWrites(), QList<int>{backWith != 0 ? 0 : 135790});
    QCOMPARE(m_window->m_encryptionDialog->windowTitle(), QStringLiteral("加密"));
}

QTEST_MAIN(tst_WindowLock)
#include "tst_windowlock.moc"
