/*
 * Tests advanced_dialog against the emulated processor, through a MessageModel connected to it.
 * init resets the process-wide device and throttle, connects a fresh model, and clears the device
 * log, so steps::requests() holds only the frames a test causes. Each check reads up to three
 * places. It reads the block byte of the sent frame at Frame::ChannelOffset and the model's System
 * record, read at a byte offset. It also reads the device's system image at that offset, to see
 * that the change arrived. The amp tests script the modal code dialog and message boxes with timed
 * steps registered before the click that opens them. One test replaces the entry throttle's clock
 * to step through the lockout.
 */
#include "DeviceSteps.h"
#include "EntryThrottle.h"
#include "LinkFixture.h"
#include "MessageModel.h"
#include "advanced_dialog.h"
#include "amp_dialog.h"
#include "ui_advanced_dialog.h"
#include "ui_encryption_dialog.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using steps::device;

// Per-test state is rebuilt in init and torn down in cleanup, except the settings folder, which
// lasts the whole run.
class tst_Advanced : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingSendsNothing_data();
    void openingSendsNothing();
    void controlWritesItsBlock_data();
    void controlWritesItsBlock();
    void typedAttenuationWrittenOnce();
    void ampWithoutCode();
    void ampAsksForCode();
    void ampCancelChangesNothing();
    void ampEntriesThrottled();

private:
    advanced_dialog* open();
    // Enters text in the code dialog once it shows and presses "确认".
    static void enterCode(const QString& text);

    // QSettings' user scope points here, so the tests neither read nor write the real settings.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<MessageModel> m_model;
    QFont m_font1{QStringLiteral("Sans"), 16};
    QFont m_font2{QStringLiteral("Sans"), 9};
    // Owned here and destroyed in cleanup before m_model, which the dialog holds a pointer to.
    std::unique_ptr<advanced_dialog> m_dialog;
};

void tst_Advanced::initTestCase()
{
    // QSettings paths are global, so they are set once for the run.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void tst_Advanced::init()
{
    // Both are singletons shared across tests; resetting them stops failures and images from
    // leaking into the next test.
    device().reset();
    EntryThrottle::ampEntries().reset();
    m_model = std::make_unique<MessageModel>(QStringLiteral("DSP-ZQV-12-V1.0."));
    linktest::quietPolls(*m_model);
    QVERIFY(linktest::connectModel(*m_model));
    // Lets the connection traffic arrive, so that clearLog removes it too.
    QTest::qWait(50);
    device().clearLog();
}

void tst_Advanced::cleanup()
{
    // A timer whose modal widget never appeared could otherwise fire into the next test.
    steps::cancelPending();
    m_dialog.reset();
    m_model.reset();
}

advanced_dialog* tst_Advanced::open()
{
    m_dialog = std::make_unique<advanced_dialog>(m_font1, m_font2, m_model.get());
    // m_dialog owns the dialog. Deleting it on close would leave that pointer dangling.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    m_dialog->show();
    return m_dialog.get();
}

void tst_Advanced::enterCode(const QString& text)
{
    steps::whenModal("amp_dialog", [text](QWidget* widget) {
        auto* dialog = static_cast<amp_dialog*>(widget);
        QTest::keyClicks(dialog->ui->lineEdit, text);
        // The step runs from a polling timer while the modal dialog's own event loop spins.
        emit dialog->ui->pushButton_2->pressed();
    });
}

void tst_Advanced::openingSendsNothing_data()
{
    QTest::addColumn<int>("autosource");
    QTest::addColumn<int>("attenuation");
    QTest::addColumn<int>("noise");
    QTest::addColumn<int>("autosourceShown");
    QTest::addColumn<int>("noiseShown");
    QTest::addColumn<int>("attenuationShown");
    QTest::newRow("zeros") << 0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("set values") << 1 << 40 << 5 << 1 << 5 << 40;
    // Beyond the controls: each shows its last item or its maximum.
    QTest::newRow("auxiliary 5, noise 12, attenuation 150") << 5 << 150 << 12 << 1 << 9 << 100;
}

void tst_Advanced::openingSendsNothing()
{
    QFETCH(int, autosource);
    QFETCH(int, attenuation);
    QFETCH(int, noise);
    QFETCH(int, autosourceShown);
    QFETCH(int, noiseShown);
    QFETCH(int, attenuationShown);
    System& system = m_model->m_systemData;
    system.Autosource = uint8_t(autosource);
    system.attenuation = uint8_t(attenuation);
    system.Noise = uint8_t(noise);
    // IsAutoBT 1 must show pushButton_3 checked. The delay of 7 must reach spinBox_3 even though
    // that box is hidden.
    system.IsAutoBT = 1;
    system.Shutdowndelay = 7;
    advanced_dialog* dialog = open();
    // Waits the full 300 ms and expects zero frames, so any frame sent while the controls are
    // filled fails the test.
    QVERIFY(steps::waitForRequests(0, 300));
    QCOMPARE(dialog->ui->comboBox->currentIndex(), autosourceShown);
    QCOMPARE(dialog->ui->comboBox_2->currentIndex(), noiseShown);
    QCOMPARE(dialog->ui->spinBox->value(), attenuationShown);
    QVERIFY(dialog->ui->pushButton_3->isChecked());
    QCOMPARE(dialog->ui->spinBox_3->value(), 7);
    QVERIFY(dialog->ui->spinBox_3->isHidden());
    QCOMPARE(dialog->size(), QSize(483, 205));
    // The record keeps what the device said.
    QCOMPARE(int(system.attenuation), attenuation);
    QCOMPARE(int(system.Noise), noise);
    QCOMPARE(int(system.Autosource), autosource);
}

void tst_Advanced::controlWritesItsBlock_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("offset"); // of the field in System
    // Example: setting spinBox to 41 must send block 0x97 and leave 41 at byte 49 of the record.
    QTest::newRow("auxiliary source") << "comboBox" << 1 << 0x97 << 48;
    QTest::newRow("attenuation 40 -> 41") << "spinBox" << 41 << 0x97 << 49;
    QTest::newRow("noise gate") << "comboBox_2" << 3 << 0x96 << 43;
    QTest::newRow("automatic Bluetooth") << "pushButton_3" << 1 << 0x90 << 6;
    QTest::newRow("shutdown delay") << "spinBox_3" << 12 << 0x96 << 41;
}

void tst_Advanced::controlWritesItsBlock()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(int, block);
    QFETCH(int, offset);
    // Starts at 40, so setting 41 is a change.
    m_model->m_systemData.attenuation = 40;
    advanced_dialog* dialog = open();
    QWidget* widget = dialog->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    // Chosen by class. A push button is checked when v is non-zero.
    const auto set = [widget](int v) {
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setCurrentIndex(v);
        else if (auto* spin = qobject_cast<QSpinBox*>(widget))
            spin->setValue(v);
        else
            qobject_cast<QPushButton*>(widget)->setChecked(v != 0);
    };
    set(value);
    QVERIFY(steps::waitForRequests(1));
    const QByteArray frame = steps::requests().first();
    QCOMPARE(int(uint8_t(frame.at(Frame::ChannelOffset))), block);
    // A byte copy of the record, so a field is read by its offset.
    const QByteArray record(reinterpret_cast<const char*>(&m_model->m_systemData), sizeof(System));
    QCOMPARE(int(uint8_t(record.at(offset))), value);
    // The device image agrees with the model at that byte, so the frame carried the value.
    QCOMPARE(device().systemImage().at(offset), record.at(offset));
    // Setting the same value again sends nothing.
    set(value);
    QVERIFY(steps::waitForRequests(1, 200));
}

// A typed attenuation is written once, with every key typed, when the entry is done: a pause
// between the keys ends nothing. The arrows stay live.
void tst_Advanced::typedAttenuationWrittenOnce()
{
    m_model->m_systemData.attenuation = 40;
    advanced_dialog* dialog = open();
    QSpinBox* box = dialog->ui->spinBox;
    // Selecting all makes the first "5" replace "40". After 1.2 s the model still holds 40 and
    // nothing has been sent.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("5"));
    QTest::qWait(1200);
    QCOMPARE(int(m_model->m_systemData.attenuation), 40);
    QVERIFY(steps::requests().isEmpty());
    QTest::keyClicks(box, QStringLiteral("5"));
    // Return ends the entry "55": one frame to block 0x97, with 55 in the model and at image byte
    // 49.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(steps::waitForRequests(1));
    QCOMPARE(int(uint8_t(steps::requests().first().at(Frame::ChannelOffset))), 0x97);
    QCOMPARE(int(m_model->m_systemData.attenuation), 55);
    QCOMPARE(int(uint8_t(device().systemImage().at(49))), 55);
    // An arrow step writes at once: 54, and a second request.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(int(m_model->m_systemData.attenuation), 54);
    QVERIFY(steps::waitForRequests(2));
}

void tst_Advanced::ampWithoutCode()
{
    // Zero means the amp switch needs no code.
    m_model->m_ampPasswordRequired = 0;
    advanced_dialog* dialog = open();
    QPushButton* amp = dialog->ui->pushButton;
    // The "type" property switches between amp_state and amp_state_press when the button toggles.
    QCOMPARE(amp->property("type").toString(), QStringLiteral("amp_state"));
    amp->click();
    QCOMPARE(int(m_model->m_systemData.IsAPEn), 1);
    QVERIFY(amp->isChecked());
    QCOMPARE(amp->property("type").toString(), QStringLiteral("amp_state_press"));
    amp->click();
    QCOMPARE(int(m_model->m_systemData.IsAPEn), 0);
    QVERIFY(!amp->isChecked());
    // On, then off: two frames, both to block 0x90, and image byte 4 ends at 0.
    QVERIFY(steps::waitForRequests(2));
    for (const QByteArray& frame : steps::requests())
        QCOMPARE(int(uint8_t(frame.at(Frame::ChannelOffset))), 0x90);
    QCOMPARE(int(device().systemImage().at(4)), 0);
}

void tst_Advanced::ampAsksForCode()
{
    QVERIFY(m_model->m_ampPasswordRequired != 0);
    advanced_dialog* dialog = open();
    QPushButton* amp = dialog->ui->pushButton;

    // A wrong code, then the default code (no setting is stored).
    QString hint;
    // The steps are queued before the click, because the click opens a modal dialog. The wrong
    // code first, then the message box is closed and its text kept in hint. After 300 ms a second
    // entry is queued with the right code.
    enterCode(QStringLiteral("123456"));
    steps::closeNextBox(&hint);
    QTimer::singleShot(300, [] { enterCode(QStringLiteral("415027")); });
    amp->click();
    QCOMPARE(hint, QStringLiteral("密码错误！"));
    // An accepted code clears the requirement for the rest of the session.
    QCOMPARE(m_model->m_ampPasswordRequired, uint8_t(0));
    QCOMPARE(int(m_model->m_systemData.IsAPEn), 1);
    QVERIFY(amp->isChecked());
    QVERIFY(steps::waitForRequests(1));
    QCOMPARE(int(device().systemImage().at(4)), 1);

    // Accepted once: the next click toggles without asking, and "确认" is enabled again.
    amp->click();
    QCOMPARE(int(m_model->m_systemData.IsAPEn), 0);
    // After acceptance the confirm button stays disabled until the dialog is shown again.
    QVERIFY(!dialog->m_ampDialog->ui->pushButton_2->isEnabled());
    dialog->m_ampDialog->show();
    QVERIFY(dialog->m_ampDialog->ui->pushButton_2->isEnabled());
    dialog->m_ampDialog->hide();

    // No code in clear in the settings.
    QFile settings(QSettings().fileName());
    // The file exists only once something has been stored, so the check runs only when it opens.
    if (settings.open(QIODevice::ReadOnly))
        QVERIFY(!settings.readAll().contains("415027"));
}

void tst_Advanced::ampCancelChangesNothing()
{
    advanced_dialog* dialog = open();
    QPushButton* amp = dialog->ui->pushButton;
    // Presses the code dialog's pushButton, not pushButton_2, the confirm button.
    steps::whenModal("amp_dialog", [](QWidget* widget) {
        emit static_cast<amp_dialog*>(widget)->ui->pushButton->pressed();
    });
    amp->click();
    QVERIFY(!amp->isChecked());
    QCOMPARE(int(m_model->m_systemData.IsAPEn), 0);
    QVERIFY(m_model->m_ampPasswordRequired != 0);
    // Waits 200 ms and expects no frame.
    QVERIFY(steps::waitForRequests(0, 200));
}

void tst_Advanced::ampEntriesThrottled()
{
    qint64 now = 1000;
    // A fake clock in milliseconds, driven by now.
    EntryThrottle::ampEntries().setClock([&now] { return now; });
    amp_dialog dialog;
    QStringList hints;
    const auto enter = [&](const QString& text) {
        QString hint;
        // Registered before checkPassword, so the box it shows is closed and its text kept.
        steps::closeNextBox(&hint);
        QTest::keyClicks(dialog.ui->lineEdit, text);
        dialog.checkPassword();
        hints << hint;
    };
    for (int i = 0; i < EntryThrottle::FreeFailures; ++i)
        enter(QStringLiteral("000001"));
    QSignalSpy accepted(&dialog, &amp_dialog::sig_ClickOk);
    // The right code is refused while the wait runs: sig_ClickOk is not emitted, and the last hint
    // is the wait message.
    enter(QStringLiteral("415027"));
    QVERIFY(accepted.isEmpty());
    QCOMPARE(hints.last(), QStringLiteral("尝试次数过多，请30秒后再试。"));
    QCOMPARE(hints.count(QStringLiteral("密码错误！")), EntryThrottle::FreeFailures);
    // Once FirstWaitMs has passed, the right code is accepted and the failure count goes back to
    // 0.
    now += EntryThrottle::FirstWaitMs;
    QTest::keyClicks(dialog.ui->lineEdit, QStringLiteral("415027"));
    dialog.checkPassword();
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(EntryThrottle::ampEntries().failures(), 0);
    // Puts back the throttle's own clock, since the throttle outlives this test.
    EntryThrottle::ampEntries().setClock({});
}

QTEST_MAIN(tst_Advanced)
#include "tst_advanced.moc"
