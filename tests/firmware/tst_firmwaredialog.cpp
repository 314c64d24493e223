/*
 * Drives the firmware update dialog of the main window against an emulated processor and checks
 * the frames it sends, the message boxes it shows, and the state it leaves the main link and the
 * window's automatic connection in. Each test starts from a reset device and a fresh window, opens
 * the dialog through its setup menu action, puts a path in the line edit and emits the update
 * button's pressed signal. A Responder polls the top-level widgets, clicks through every message
 * box and file dialog, and records each box's text together with a snapshot of the links and the
 * progress bar. Expected frames are built independently by writeFrame and transferFrames, then
 * compared with the device's log as filtered by isFirmwareFrame.
 */
#include "DeviceSteps.h"
#include "EmulatedProcessor.h"
#include "FirmwareMessageModel.h"
#include "FrameTypes.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "UsbThread.h"
#include "firmware_update_dialog.h"
#include "m_widget.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace {
// The box texts the dialog is expected to show. Tests compare against them exactly, or with
// contains where the box adds details such as the reported identification.
const QString Done = QStringLiteral("固件更新完毕!");
const QString Busy = QStringLiteral("正在更新固件,请等待!");
const QString OpenFailed = QStringLiteral("文件打开失败,请检查路径是否正确？");
const QString ConnectFailed = QStringLiteral("设备连接失败!");
const QString TimedOut = QStringLiteral("更新超时请重试!");
const QString Refused = QStringLiteral("设备拒绝了固件数据,更新失败!");
const QString OutOfStep = QStringLiteral("设备应答与发送的数据不符,固件更新失败!");
const QString Lost = QStringLiteral("设备连接已断开,固件更新失败!");
const QString Unidentified = QStringLiteral("设备未通过识别");
const QString ResetQuestion = QStringLiteral("是否恢复出厂设置?");
const QString NotConnected = QStringLiteral("设备未连接!");
const QString ReadShort = QStringLiteral("固件文件读取不完整!");
const QString MainLinkKept = QStringLiteral("主连接未能断开,未开始更新!");
// Passed to handleDeviceArrival to simulate the device being plugged in again.
const QString DeviceName = QStringLiteral("\\\\?\\HID#VID_0483&PID_5750#7&2a1b&0&0000");
// factoryReset also expects exactly this many reads after a reset.
constexpr int ReadOutFrames = 35; // after the identification read

using steps::device;

// An image of n bytes whose chunks all differ.
QByteArray image(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char((i * 13 + i / 48 + 1) & 0xFF);
    return bytes;
}

// Writes relative to the current directory and returns the absolute path; a failed open or a short
// write aborts the whole run through qFatal.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
    return QFileInfo(file).absoluteFilePath();
}

// The write request the processor must receive, built here on its own.
QByteArray writeFrame(uint8_t block, const QByteArray& payload = {})
{
    // Layout after the fixed header: block, three zero bytes, payload length low byte then high
    // byte, payload, an XOR check and a 0xAA terminator. An empty payload gives 8 + 4 + 2 + 2 = 16
    // bytes.
    QByteArray f = QByteArray::fromHex("a2a2a2a3b3010004");
    f.append(char(block)).append(char(0)).append(char(0)).append(char(0));
    f.append(char(payload.size() & 0xFF)).append(char(payload.size() >> 8)).append(payload);
    uint8_t check = 0;
    // The check starts at index 4, so the first four header bytes are left out of it.
    for (int i = 4; i < f.size(); ++i)
        check ^= uint8_t(f.at(i));
    return f.append(char(check)).append(char(0xAA));
}

// One transfer is two opening frames at base and base + 1, one base + 2 frame per 48-byte chunk,
// and a closing frame at base + 3. For example, 100 bytes give chunks of 48, 48 and 4, so 6
// frames; empty bytes give 3.
QList<QByteArray> transferFrames(const QByteArray& bytes, uint8_t base)
{
    QList<QByteArray> frames{writeFrame(base), writeFrame(base + 1)};
    for (int at = 0; at < bytes.size(); at += 48)
        frames.append(writeFrame(base + 2, bytes.mid(at, 48)));
    frames.append(writeFrame(base + 3));
    return frames;
}

// Matches system-data frames whose block lies in either of the two ranges that begin at the bases
// used in filesSentWhole_data (0xB0 and 0xE0).
bool isFirmwareFrame(const QByteArray& f)
{
    const uint8_t block = uint8_t(f.at(Frame::ChannelOffset));
    return uint8_t(f.at(Frame::DataTypeOffset)) == SystemData &&
           ((block >= 0xB0 && block <= 0xB3) || (block >= 0xE0 && block <= 0xE3));
}

// The firmware frames the processor received, and whether they came as one run with no
// frame of the main link among them.
QList<QByteArray> firmwareFrames(bool* contiguous = nullptr)
{
    QList<QByteArray> frames;
    // first and last are indexes into the whole log, so the span between them can be compared with
    // the number of matches.
    int first = -1, last = -1;
    const QList<QByteArray> all = device().receivedFrames();
    for (int i = 0; i < all.size(); ++i) {
        if (!isFirmwareFrame(all.at(i)))
            continue;
        frames.append(all.at(i));
        first = first < 0 ? i : first;
        last = i;
    }
    if (contiguous)
        *contiguous = first < 0 || last - first + 1 == frames.size();
    return frames;
}

// The dialog with a file that changes under it while it is read.
class ChangingFileDialog : public firmware_update_dialog
{
public:
    using firmware_update_dialog::firmware_update_dialog;

    // Called before each chunk read with the 1-based number of that read; reads counts every call
    // to readNextChunk.
    std::function<void(QFile&, int read)> change;
    int reads = 0;

    // Lets a test change the file on disk, or the dialog's own open handle, between reads before
    // the dialog's read runs.
    QByteArray readNextChunk(QFile& file, qint64 maxSize) override
    {
        if (change)
            change(file, ++reads);
        return firmware_update_dialog::readNextChunk(file, maxSize);
    }
};

// Answers every message box as it opens and the file dialog with a chosen path; records
// what each box said and the state of the links at that moment.
class Responder : public QObject
{
public:
    // One record per message box, taken when the Responder first sees it open.
    struct Seen
    {
        QString text;
        // The window's m_autoConnect at that moment.
        bool autoConnect;
        // True when there is no firmware link or its threads have stopped.
        bool firmwareStopped;
        int bar; // the progress bar when the box opened; -1 unknown
    };

    // The 5 ms timer also fires inside the nested event loop of a modal box or the modal dialog,
    // so boxes are answered while the code that opened them waits.
    Responder()
    {
        connect(&m_timer, &QTimer::timeout, this, &Responder::scan);
        m_timer.start(5);
    }

    QStringList texts() const
    {
        QStringList t;
        for (const Seen& s : seen)
            t << s.text;
        return t;
    }
    // Substring match, for boxes whose text carries more than the expected message.
    bool saw(const QString& fragment) const
    {
        for (const Seen& s : seen)
            if (s.text.contains(fragment))
                return true;
        return false;
    }

    QList<Seen> seen;
    // On boxes with more than one button, only the button with exactly this text is clicked.
    QString answerToQuestion = QStringLiteral("是");
    QString fileToChoose;
    QStringList fileFilters;
    // Builds the record when set; without it the record holds the text, both flags false and the
    // bar at -1.
    std::function<Seen(const QString&)> probe;

private:
    void scan()
    {
        // Only visible windows are handled; a box still open because no button text matched is
        // recorded again on each tick.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(w))
                answer(box);
            else if (auto* files = qobject_cast<QFileDialog*>(w))
                choose(files);
        }
    }
    void answer(QMessageBox* box)
    {
        seen.append(probe ? probe(box->text()) : Seen{box->text(), false, false, -1});
        // A one-button box gets an empty target, so its first button is clicked.
        const QString wanted = box->buttons().size() > 1 ? answerToQuestion : QString();
        for (QAbstractButton* b : box->buttons()) {
            if (wanted.isEmpty() || b->text() == wanted) {
                b->click();
                return;
            }
        }
    }
    void choose(QFileDialog* files)
    {
        // Kept so formAndStoredPath can check the filter the dialog offered.
        fileFilters = files->nameFilters();
        steps::chooseFile(files, fileToChoose);
    }

    QTimer m_timer;
};
} // namespace

// Each private slot is one test; init and cleanup run around every test, and the private helpers
// open the dialog and drive its widgets.
class tst_firmwaredialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndStoredPath();
    void filesSentWhole_data();
    void filesSentWhole();
    void filesRefused_data();
    void filesRefused();
    void faults_data();
    void faults();
    void removalThenArrival();
    void unidentifiedDeviceAsks();
    void noDeviceAtStart();
    void endingRefusedWhileUpdating();
    void destroyedMidTransfer();
    void restartAfterEndThenReadOut();
    void factoryReset();
    void fileChangingWhileRead_data();
    void fileChangingWhileRead();
    void mainLinkNotStopped();

private:
    void connectMainLink();
    firmware_update_dialog* openDialog();
    FirmwareMessageModel* firmwareLink() const;
    void update(const QString& path);
    void press(const char* button);

    // Holds the settings of the whole run, so stored firmware paths stay out of the user's real
    // settings.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<m_widget> m_window;
    std::unique_ptr<Responder> m_responder;
    // QPointer because the dialog can be destroyed by closing it or by a test deleting it, and the
    // probe and cleanup must see that.
    QPointer<firmware_update_dialog> m_dialog;
};

void tst_firmwaredialog::initTestCase()
{
    // Test mode plus both setPath calls send native and INI user settings into the temporary
    // directory.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void tst_firmwaredialog::init()
{
    // Clears the emulated device's log, faults and recorded transfers left by the previous test.
    device().reset();
    m_window = std::make_unique<m_widget>(1);
    m_responder = std::make_unique<Responder>();
    // The probe reads m_dialog, so before openDialog it reports the firmware link as stopped and
    // the bar as -1.
    m_responder->probe = [this](const QString& text) {
        FirmwareMessageModel* link = firmwareLink();
        auto* bar = m_dialog ? m_dialog->findChild<QProgressBar*>("progressBar") : nullptr;
        return Responder::Seen{text, m_window->m_autoConnect, !link || link->threadsStopped(),
                               bar ? bar->value() : -1};
    };
}

void tst_firmwaredialog::cleanup()
{
    // Deleted while the window still exists, because the dialog holds a pointer to the window's
    // m_autoConnect and hands it back when destroyed.
    if (m_dialog)
        delete m_dialog;
    // The responder goes before the window, so its timer stops scanning first.
    m_responder.reset();
    m_window.reset();
}

void tst_firmwaredialog::connectMainLink()
{
    QSignalSpy connected(m_window->m_model, &MessageModel::sig_UsbConnect);
    QVERIFY(m_window->startModel());
    QVERIFY(connected.wait(5000));
    // Waits for the identification read and the read-out, so the frames of later steps come after
    // them in the log.
    QVERIFY(device().waitForFrames(1 + ReadOutFrames, 5000));
}

firmware_update_dialog* tst_firmwaredialog::openDialog()
{
    // Opens the dialog the same way the menu does, then finds it as a child of the window.
    g_setupMenuIndex.value(QStringLiteral("固件更新"))->trigger();
    m_dialog = m_window->findChild<firmware_update_dialog*>();
    return m_dialog;
}

FirmwareMessageModel* tst_firmwaredialog::firmwareLink() const
{
    return m_dialog ? m_dialog->findChild<FirmwareMessageModel*>() : nullptr;
}

void tst_firmwaredialog::press(const char* button)
{
    // The dialog is driven through pressed, so a hidden dialog works too; a same-thread connection
    // runs its slot before press returns.
    emit m_dialog->findChild<QPushButton*>(button)->pressed();
}

void tst_firmwaredialog::update(const QString& path)
{
    m_dialog->findChild<QLineEdit*>("lineEdit")->setText(path);
    press("updateButton");
}

void tst_firmwaredialog::formAndStoredPath()
{
    // A stored path must appear in the line edit when the dialog opens.
    QSettings("QMZ", "R210K").setValue("FirmwareFilePath", "/stored/image.dsp");
    firmware_update_dialog* dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("设备固件更新"));
    QCOMPARE(dialog->size(), QSize(500, 260));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->findChild<QLineEdit*>("lineEdit")->text(),
             QStringLiteral("/stored/image.dsp"));
    QCOMPARE(dialog->findChild<QProgressBar*>("progressBar")->value(), 0);
    for (const char* name : {"fileButton", "updateButton", "factorySettingButton"})
        QVERIFY(dialog->findChild<QPushButton*>(name));

    // Choosing a file must fill the line edit, use the shown filter and store the new path.
    m_responder->fileToChoose = writeFile("new.contr", image(10));
    press("fileButton");
    // QTRY because the file dialog is answered from the responder's timer.
    QTRY_COMPARE(dialog->findChild<QLineEdit*>("lineEdit")->text(), m_responder->fileToChoose);
    QCOMPARE(m_responder->fileFilters, QStringList{"(*.contr *.dsp)"});
    QCOMPARE(QSettings("QMZ", "R210K").value("FirmwareFilePath").toString(),
             m_responder->fileToChoose);
}

void tst_firmwaredialog::filesSentWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("base");
    // Sizes sit around the 48-byte chunk: one short chunk, exactly one, one plus a byte, exactly
    // two, two plus a partial. Suffix case must not matter, and the suffix selects the block base.
    QTest::newRow("30 .dsp") << 30 << "dsp" << 0xB0;
    QTest::newRow("48 .DSP") << 48 << "DSP" << 0xB0;
    QTest::newRow("49 .contr") << 49 << "contr" << 0xE0;
    QTest::newRow("96 .dsp") << 96 << "dsp" << 0xB0;
    QTest::newRow("100 .DSP") << 100 << "DSP" << 0xB0;
    QTest::newRow("100 .contr") << 100 << "contr" << 0xE0;
}

void tst_firmwaredialog::filesSentWhole()
{
    QFETCH(int, size);
    QFETCH(QString, suffix);
    QFETCH(int, base);
    connectMainLink();
    const QByteArray bytes = image(size);
    const QString path = writeFile("image." + suffix, bytes);
    openDialog();
    QList<int> bar;
    connect(m_dialog->findChild<QProgressBar*>("progressBar"), &QProgressBar::valueChanged, this,
            [&bar](int v) { bar << v; });
    update(path);
    QTRY_VERIFY_WITH_TIMEOUT(m_responder->saw(Done), 5000);
    QCOMPARE(m_responder->texts(), QStringList{Done});
    bool contiguous = false;
    // The frames must match the independently built transfer exactly, with no main-link frame in
    // between.
    QCOMPARE(firmwareFrames(&contiguous), transferFrames(bytes, uint8_t(base)));
    QVERIFY(contiguous);
    const QList<emu::FirmwareTransfer> transfers = device().firmwareTransfers();
    QCOMPARE(transfers.size(), 1);
    QVERIFY(transfers.first().ended);
    QCOMPARE(transfers.first().image, bytes);
    QVERIFY(device().strayFirmwareFrames().isEmpty());
    // total = size / 48; the bar moves only once the opening frames are answered, and shows
    // 100 with the success message even when total is 0.
    const QList<int> expectedBar = size < 96 ? QList<int>{100} : QList<int>{50, 100};
    // For example, 100 bytes give total 2, so the bar shows 50 after the first answered chunk and
    // then 100; 49 bytes give total 1, so it shows only 100.
    QCOMPARE(bar, expectedBar);
    // The success box opens only after the firmware link stopped; afterwards the window may
    // connect again and the main model is no longer running.
    QVERIFY(m_responder->seen.first().firmwareStopped);
    QVERIFY(m_window->m_autoConnect);
    QVERIFY(!m_window->m_model->m_running);
    QVERIFY(!m_dialog->updating());
}

void tst_firmwaredialog::filesRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "empty.dsp" << QStringLiteral("固件文件为空!");
    QTest::newRow("missing") << "missing.dsp" << OpenFailed;
    QTest::newRow("directory") << "folder.dsp" << OpenFailed;
    QTest::newRow(".txt") << "image.txt"
                          << QStringLiteral("固件文件类型错误,请选择 .dsp 或 .contr 文件!");
    QTest::newRow("above the cap") << "large.contr" << QStringLiteral("固件文件过大!");
}

void tst_firmwaredialog::filesRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Every fixture is created for each row; the large file is only resized, one byte past the
    // dialog's cap.
    writeFile("empty.dsp", {});
    writeFile("image.txt", image(96));
    QDir().mkdir("folder.dsp");
    {
        QFile large("large.contr");
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(firmware_update_dialog::MaxFirmwareBytes + 1));
    }
    connectMainLink();
    openDialog();
    update(QFileInfo(name).absoluteFilePath());
    // Each refusal is a single box shown before the main link is touched, so it keeps running.
    QTRY_VERIFY(!m_responder->seen.isEmpty());
    QCOMPARE(m_responder->texts(), QStringList{message});
    QVERIFY(m_window->m_model->m_running);
    QVERIFY(m_window->m_model->m_usbThread->isRunning());
    QVERIFY(m_window->m_autoConnect);
    QVERIFY(!m_dialog->updating());
    // Leaves time for any late frame before checking that nothing was sent.
    QTest::qWait(100);
    QVERIFY(firmwareFrames().isEmpty());
    QVERIFY(firmwareLink()->threadsStopped());
}

void tst_firmwaredialog::faults_data()
{
    using F = emu::FirmwareFault;
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("message");
    // Refusals up to MaxRefusals are retried, so one more than the bound must fail.
    const int bound = FirmwareMessageModel::MaxRefusals;
    QTest::newRow("chunk refused once") << 5 << int(F::Refuse) << 1 << Done;
    QTest::newRow("chunk refused beyond the bound") << 5 << int(F::Refuse) << bound + 1 << Refused;
    QTest::newRow("End refused") << int(F::AtEnd) << int(F::Refuse) << 100 << Refused;
    QTest::newRow("answer dropped") << 5 << int(F::DropAnswer) << 1 << TimedOut;
    QTest::newRow("chunk acknowledged, then refused")
        << 12 << int(F::AcknowledgeThenRefuse) << 1 << OutOfStep;
    QTest::newRow("End acknowledged, then refused")
        << int(F::AtEnd) << int(F::AcknowledgeThenRefuse) << 1 << OutOfStep;
}

void tst_firmwaredialog::faults()
{
    QFETCH(int, frame);
    QFETCH(int, action);
    QFETCH(int, times);
    QFETCH(QString, message);
    connectMainLink();
    device().addFirmwareFault({frame, emu::FirmwareFault::Action(action), times});
    // 480 bytes are 10 chunks, so 13 frames in all, which covers fault positions 5 and 12.
    const QByteArray bytes = image(480);
    openDialog();
    update(writeFile("image.dsp", bytes));
    QTRY_VERIFY_WITH_TIMEOUT(!m_responder->seen.isEmpty(), 15000);
    QCOMPARE(m_responder->texts(), QStringList{message});
    QVERIFY(m_responder->seen.first().firmwareStopped);
    QVERIFY(m_window->m_autoConnect);
    QVERIFY(firmwareLink()->threadsStopped());
    const emu::FirmwareTransfer transfer = device().firmwareTransfers().value(0);
    if (message == Done) {
        // Each refusal resends the same frame, so the count is 13 + times, for example 14 for one
        // refusal.
        QCOMPARE(transfer.image, bytes); // the refused chunk is in it once
        QCOMPARE(firmwareFrames().size(), transferFrames(bytes, 0xB0).size() + times);
    } else {
        QVERIFY(!m_responder->seen.first().autoConnect); // restored after the message
        QVERIFY(!transfer.ended);
    }
}

// The device is pulled at the 6th frame and comes back: nothing of the old transfer is
// written, the flag comes back after the firmware link stopped, the main link connects on
// the next arrival and a new update goes through.
void tst_firmwaredialog::removalThenArrival()
{
    connectMainLink();
    // Detaches the device at the 6th firmware frame.
    device().addFirmwareFault({6, emu::FirmwareFault::Detach, 1});
    openDialog();
    update(writeFile("image.contr", image(960)));
    QTRY_VERIFY_WITH_TIMEOUT(!m_responder->seen.isEmpty(), 5000);
    QCOMPARE(m_responder->texts(), QStringList{Lost});
    QVERIFY(m_responder->seen.first().firmwareStopped);
    QVERIFY(!m_responder->seen.first().autoConnect);
    QVERIFY(m_window->m_autoConnect);

    // Clears the log so the checks below see only frames sent after the arrival.
    device().clearLog();
    device().attach();
    QSignalSpy connected(m_window->m_model, &MessageModel::sig_UsbConnect);
    m_window->handleDeviceArrival(DeviceName);
    QVERIFY(connected.wait(5000));
    QVERIFY(device().waitForFrames(1 + ReadOutFrames, 5000));
    // Leaves time for any leftover write of the old transfer to reach the device.
    QTest::qWait(600);
    QVERIFY(firmwareFrames().isEmpty());
    // The first transfer holds the 5 frames sent before the detach.
    QCOMPARE(device().firmwareTransfers().first().frames, 5);
    QVERIFY(device().strayFirmwareFrames().isEmpty());
    QVERIFY(!m_dialog->updating());

    // The stopped firmware link opens the device again for the next update.
    const QByteArray bytes = image(200);
    update(writeFile("second.contr", bytes));
    QTRY_VERIFY_WITH_TIMEOUT(m_responder->saw(Done), 5000);
    QCOMPARE(m_responder->texts(), (QStringList{Lost, Done}));
    QCOMPARE(device().firmwareTransfers().size(), 2);
    QCOMPARE(device().firmwareTransfers().last().image, bytes);
}

// A device that failed the identification is flashed only on request.
void tst_firmwaredialog::unidentifiedDeviceAsks()
{
    // An identification other than the expected one raises the version error, and the update must
    // then ask before sending.
    device().setIdentification("DSP-OTHER-V2");
    QSignalSpy versionError(m_window->m_model, &MessageModel::sig_VersionError);
    QVERIFY(m_window->startModel());
    QVERIFY(versionError.wait(5000));
    const QString path = writeFile("image.dsp", image(100));
    openDialog();
    // Clicks the declining button, so the update is abandoned with nothing sent.
    m_responder->answerToQuestion = QStringLiteral("否");
    update(path);
    QTRY_VERIFY(!m_responder->seen.isEmpty());
    QCOMPARE(m_responder->seen.size(), 1);
    QVERIFY(m_responder->seen.first().text.contains(Unidentified));
    QVERIFY(m_responder->seen.first().text.contains("DSP-OTHER-V2"));
    QTest::qWait(100);
    QVERIFY(firmwareFrames().isEmpty());
    QVERIFY(m_window->m_autoConnect);
    QVERIFY(!m_dialog->updating());

    m_responder->answerToQuestion = QStringLiteral("是");
    update(path);
    QTRY_VERIFY_WITH_TIMEOUT(m_responder->saw(Done), 5000);
    QCOMPARE(device().firmwareTransfers().size(), 1);
}

// No device: the question names no identification, then "设备连接失败!" with no thread left;
// a second press reads the file again and sends it once the device is there.
void tst_firmwaredialog::noDeviceAtStart()
{
    // With no device, the question is answered with the default button and then the connection
    // failure follows, so two boxes.
    device().detach();
    const QString path = writeFile("image.contr", image(100));
    openDialog();
    update(path);
    QTRY_VERIFY(m_responder->saw(ConnectFailed));
    QCOMPARE(m_responder->seen.size(), 2);
    QVERIFY(m_responder->seen.first().text.contains(Unidentified));
    QVERIFY(firmwareLink()->threadsStopped());
    QVERIFY(!firmwareLink()->isRunning());
    QVERIFY(m_window->m_autoConnect);
    QVERIFY(!m_dialog->updating());

    device().attach();
    update(path);
    QTRY_VERIFY_WITH_TIMEOUT(m_responder->saw(Done), 5000);
    QCOMPARE(device().firmwareTransfers().first().image, image(100));
}

// Escape, the close button and the buttons only show the busy box while a transfer runs.
void tst_firmwaredialog::endingRefusedWhileUpdating()
{
    connectMainLink();
    // 100 chunks keep the transfer running long enough for the presses below.
    const QByteArray bytes = image(48 * 100);
    openDialog();
    // Shown so that Escape and close act on a visible window.
    m_dialog->show();
    QList<int> bar;
    connect(m_dialog->findChild<QProgressBar*>("progressBar"), &QProgressBar::valueChanged, this,
            [&bar](int v) { bar << v; });
    update(writeFile("image.dsp", bytes));
    QVERIFY(m_dialog->updating());
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!m_dialog->close());
    QVERIFY(m_dialog->isVisible());
    m_dialog->reject();
    press("updateButton");
    press("factorySettingButton");
    // Five busy boxes: Escape, close, reject, the update button and the factory button.
    QCOMPARE(m_responder->texts(), QVector<QString>(5, Busy).toList());
    QVERIFY(m_dialog->updating());
    QTRY_VERIFY_WITH_TIMEOUT(m_responder->saw(Done), 10000);
    QCOMPARE(device().firmwareTransfers().size(), 1);
    QCOMPARE(device().firmwareTransfers().first().image, bytes);
    QVERIFY(!device().factoryResetReceived());
    // Counted against the whole transfer from the first answer: it only goes up.
    QVERIFY(std::is_sorted(bar.begin(), bar.end()));
    QCOMPARE(bar.last(), 100);

    // Checked below to be destroyed together with the dialog.
    QPointer<FirmwareMessageModel> link = firmwareLink();
    QVERIFY(link->threadsStopped());
    QVERIFY(m_dialog->close());
    QTRY_VERIFY(!m_dialog);
    QVERIFY(!link);
}

// Destroying the dialog mid-transfer stops the firmware link and gives the window its
// automatic connection back.
void tst_firmwaredialog::destroyedMidTransfer()
{
    connectMainLink();
    openDialog();
    update(writeFile("image.dsp", image(48 * 100)));
    QVERIFY(m_dialog->updating());
    QVERIFY(!m_window->m_autoConnect);
    // At least 10 frames, so the deletion falls in the middle of the transfer.
    QTRY_VERIFY_WITH_TIMEOUT(firmwareFrames().size() >= 10, 5000);
    QPointer<FirmwareMessageModel> link = firmwareLink();
    delete m_dialog;
    QVERIFY(!link);
    QVERIFY(m_window->m_autoConnect);
    // After the arrival, no firmware frame may be added to this count.
    const int sent = firmwareFrames().size();
    QSignalSpy connected(m_window->m_model, &MessageModel::sig_UsbConnect);
    m_window->handleDeviceArrival(DeviceName);
    QVERIFY(connected.wait(5000));
    QCOMPARE(firmwareFrames().size(), sent);
}

// The processor acknowledges End, restarts and comes back: the main link connects and
// reads out, and the frames of the two links never mix.
void tst_firmwaredialog::restartAfterEndThenReadOut()
{
    connectMainLink();
    // The device restarts some time after acknowledging End, and the test waits until it is
    // attached again.
    device().restartAfterFirmwareEnd(300);
    const QByteArray bytes = image(1000);
    openDialog();
    update(writeFile("image.dsp", bytes));
    QTRY_VERIFY_WITH_TIMEOUT(m_responder->saw(Done), 5000);
    QCOMPARE(m_responder->texts(), QStringList{Done});
    QCOMPARE(m_responder->seen.first().bar, 100);
    QTRY_VERIFY_WITH_TIMEOUT(device().attached(), 5000);
    // Frames logged before the arrival, so the wait below counts the identification and the
    // read-out after it.
    const int before = device().receivedFrames().size();
    QSignalSpy connected(m_window->m_model, &MessageModel::sig_UsbConnect);
    m_window->handleDeviceArrival(DeviceName);
    QVERIFY(connected.wait(5000));
    QVERIFY(device().waitForFrames(before + 1 + ReadOutFrames, 5000));
    bool contiguous = false;
    // The firmware frames must still form one uninterrupted run in the whole log.
    QCOMPARE(firmwareFrames(&contiguous), transferFrames(bytes, 0xB0));
    QVERIFY(contiguous);
    QCOMPARE(device().firmwareTransfers().first().image, bytes);
}

void tst_firmwaredialog::factoryReset()
{
    // With no main link, the question is asked and then answered with the not-connected box.
    openDialog();
    press("factorySettingButton");
    QTRY_VERIFY(m_responder->saw(NotConnected));
    QCOMPARE(m_responder->seen.first().text, ResetQuestion);
    QVERIFY(!device().factoryResetReceived());

    connectMainLink();
    m_responder->seen.clear();
    m_responder->answerToQuestion = QStringLiteral("否");
    press("factorySettingButton");
    QCOMPARE(m_responder->texts(), QStringList{ResetQuestion});

    m_responder->answerToQuestion = QStringLiteral("是");
    device().clearLog();
    press("factorySettingButton");
    // The read-out is queued behind the reset, so the device answers it after the reset.
    auto readsAfterReset = [] {
        int reset = -1, reads = 0;
        const QList<QByteArray> frames = device().receivedFrames();
        for (int i = 0; i < frames.size(); ++i) {
            const QByteArray& f = frames.at(i);
            if (uint8_t(f.at(Frame::ChannelOffset)) == FactoryResetBlock)
                reset = i;
            else if (reset >= 0 && uint8_t(f.at(Frame::TypeOffset)) == ReadRequest &&
                     !(uint8_t(f.at(Frame::DataTypeOffset)) == SystemData &&
                       uint8_t(f.at(Frame::ChannelOffset)) == LightDataBlock))
                ++reads;
        }
        return reset < 0 ? -1 : reads;
    };
    QTRY_COMPARE_WITH_TIMEOUT(readsAfterReset(), ReadOutFrames, 5000);
    QVERIFY(device().factoryResetReceived());
}

void tst_firmwaredialog::fileChangingWhileRead_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("file shrinks") << 0;
    QTest::newRow("read fails") << 1;
    QTest::newRow("file keeps growing") << 2;
}

// The image read is not the file that was checked: refused before anything stops, nothing
// sent and no success.
void tst_firmwaredialog::fileChangingWhileRead()
{
    QFETCH(int, how);
    connectMainLink();
    // Larger than the file's read buffer, so that a change after the first read shows.
    const int size = 48 * 1000;
    const QString path = writeFile("image.dsp", image(size));
    auto* dialog =
        new ChangingFileDialog(m_window->m_model, &m_window->m_autoConnect, m_window.get());
    m_dialog = dialog;
    // The first read is left as it is. From the second read on, case 0 cuts the file to 20000
    // bytes, case 1 closes the dialog's handle, and case 2 appends 48 bytes before every read.
    dialog->change = [how, path](QFile& file, int read) {
        QFile onDisk(path);
        if (read < 2)
            return;
        if (how == 0)
            onDisk.resize(20000);
        else if (how == 1)
            file.close();
        else if (onDisk.open(QIODevice::Append))
            onDisk.write(image(48));
    };
    update(path);
    QTRY_VERIFY(!m_responder->seen.isEmpty());
    QCOMPARE(m_responder->texts(), QStringList{ReadShort});
    // The dialog must stop reading at most two reads past the 1000 chunks, even while the file
    // keeps growing.
    QVERIFY(dialog->reads <= size / 48 + 2);
    QVERIFY(m_window->m_model->m_running);
    QVERIFY(m_window->m_model->m_usbThread->isRunning());
    QVERIFY(m_window->m_autoConnect);
    QVERIFY(!dialog->updating());
    QTest::qWait(100);
    QVERIFY(firmwareFrames().isEmpty());
    QVERIFY(firmwareLink()->threadsStopped());
}

// Something opens the main link again while it stops: no transfer, and the window may
// connect again.
void tst_firmwaredialog::mainLinkNotStopped()
{
    connectMainLink();
    UsbThread* mainLink = m_window->m_model->m_usbThread;
    // Held in a shared_ptr so the lambda can disconnect itself after the first disconnect and
    // restart the link only once.
    auto restart = std::make_shared<QMetaObject::Connection>();
    *restart = connect(
        mainLink, &UsbThread::sig_UsbDisconnect, this,
        [mainLink, restart] {
            QObject::disconnect(*restart);
            mainLink->startWork();
        },
        Qt::DirectConnection);
    openDialog();
    update(writeFile("image.dsp", image(100)));
    QTRY_VERIFY(!m_responder->seen.isEmpty());
    QCOMPARE(m_responder->texts(), QStringList{MainLinkKept});
    QVERIFY(mainLink->isRunning());
    QVERIFY(m_window->m_autoConnect);
    QVERIFY(!m_dialog->updating());
    QVERIFY(firmwareLink()->threadsStopped());
    QTest::qWait(600);
    QVERIFY(firmwareFrames().isEmpty());
    QVERIFY(device().firmwareTransfers().isEmpty());
}

// Builds a QApplication, because the tests create widgets.
QTEST_MAIN(tst_firmwaredialog)
#include "tst_firmwaredialog.moc"
