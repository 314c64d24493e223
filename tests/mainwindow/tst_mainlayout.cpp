#include "CustomProgressDialog.h"
#include "EmulatedProcessor.h"
#include "FrameTypes.h"
#include "LayoutChecks.h"
#include "MainWindowManager.h"
#include "MaskLayer.h"
#include "MessageModel.h"
#include "SingletonApplication.h"
#include "TitleBarFit.h"
#include "WheelTurn.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
using namespace layoutcheck;

const char* const kLanguages[] = {"Simplified Chinese", "Traditional Chinese", "English"};

QPushButton* linkButton(m_widget* window)
{
    return window->findChild<QPushButton*>(QStringLiteral("LinkButton"));
}

// The language the next manager starts its window in.
void startIn(int language)
{
    QSettings(QStringLiteral("QMZ"), QStringLiteral("DSP-X7Tune1"))
        .setValue(QStringLiteral("Language"), language);
}

// A laptop's 1366 x 768 at 150 %, in device-independent pixels.
const QRect kLaptopAt150(0, 0, 910, 512);

// The part of widget that lies outside the window, as text; empty when it lies inside.
QString outsideWindow(QWidget* window, QWidget* widget)
{
    const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (window->rect().contains(rect))
        return QString();
    return QStringLiteral("%1 at %2, %3, %4 x %5 lies outside the %6 x %7 window")
        .arg(nameOf(widget))
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(window->width())
        .arg(window->height());
}

// The controls that Tab reaches, from the window itself round to the first one again.
QStringList tabStops(m_widget* window)
{
    window->setFocus();
    QStringList stops;
    for (int i = 0; i < 400; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        const QString name = focus != nullptr ? nameOf(focus) : QStringLiteral("(none)");
        if (!stops.isEmpty() && name == stops.first())
            break;
        stops << name;
    }
    return stops;
}

QString joined(const QStringList& faults)
{
    return faults.join(QStringLiteral("\n"));
}

QByteArray outputRecords()
{
    QByteArray records;
    for (int channel = 0; channel < 12; ++channel)
        records += emu::EmulatedProcessor::instance().outputRecord(channel);
    return records;
}

// The write requests the processor received since its log was last cleared.
int writeCount()
{
    int count = 0;
    for (const QByteArray& frame : emu::EmulatedProcessor::instance().receivedFrames())
        count += frame.size() > Frame::TypeOffset &&
                 uint8_t(frame.at(Frame::TypeOffset)) == WriteRequest;
    return count;
}

} // namespace

class tst_MainLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_manager.reset(); }
    void fitsAtMinimumSize_data();
    void fitsAtMinimumSize();
    void fitsScreen_data();
    void fitsScreen();
    void reachableOnSmallScreen_data();
    void reachableOnSmallScreen();
    void narrowTitleBarKeepsTabOrder();
    void focusComesIntoView();
    void wheelScrollsTheBody_data();
    void wheelScrollsTheBody();
    void wheelEditsTheFocusedControl();

private:
    void showFitted(int language, bool locked, const QRect& available);
    void showActive();
    void showScrolled();

    QTemporaryDir m_settingsDir;
    std::unique_ptr<MainWindowManager> m_manager;
};

void tst_MainLayout::initTestCase()
{
    prepareApplication(m_settingsDir.path());
}

void tst_MainLayout::fitsAtMinimumSize_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("link");
    for (int language = 1; language <= 3; ++language) {
        for (const char* link : {"no device", "connecting", "connected"})
            QTest::addRow("%s, %s", kLanguages[language - 1], link) << language << link;
    }
}

// Laid out at its minimum size on a large screen, with the texts of each link state, no
// widget of the window is drawn over another, the body needs no scrolling, every text has
// the room it needs and every number is readable.
void tst_MainLayout::fitsAtMinimumSize()
{
    QFETCH(int, language);
    QFETCH(QString, link);
    emu::EmulatedProcessor& processor = emu::EmulatedProcessor::instance();
    processor.reset();
    if (link == "no device")
        processor.detach();
    if (link == "connecting")
        processor.dropAnswerNext(1000);
    startIn(language);

    MainWindowManager manager;
    manager.showMainWindow();
    m_widget* window = manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (link == "connected")
        QTRY_VERIFY_WITH_TIMEOUT(linkButton(window)->isChecked(), 10000);
    if (link == "connecting") {
        linkButton(window)->click(); // stops the link that the start opened
        linkButton(window)->click();
        QVERIFY(!linkButton(window)->isEnabled());
    }
    window->FitToScreen(QRect(0, 0, 2560, 1440));
    window->resize(window->minimumSize());
    QTRY_COMPARE(window->size(), QSize(1200, 740));
    showWidestTexts(window);
    settle();

    QVERIFY(!window->m_bodyScrollArea->horizontalScrollBar()->isVisible());
    QVERIFY(!window->m_bodyScrollArea->verticalScrollBar()->isVisible());
    const QStringList faults = layoutFaults(window) + smallNumbers(window);
    QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
}

// The connected window of a new manager in language, locked where asked, fitted to the
// available area and showing the widest texts.
void tst_MainLayout::showFitted(int language, bool locked, const QRect& available)
{
    emu::EmulatedProcessor::instance().reset();
    startIn(language);
    m_manager = std::make_unique<MainWindowManager>();
    m_manager->showMainWindow();
    m_widget* window = m_manager->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(linkButton(window)->isChecked(), 10000);
    if (locked) {
        // A lock is taken once the device's own lock number has been read.
        QTRY_VERIFY(window->findChild<QPushButton*>(QStringLiteral("LockButton"))->isEnabled());
        window->slot_Encryption(QStringLiteral("123456"));
    }
    window->FitToScreen(available);
    showWidestTexts(window);
    settle();
}

void tst_MainLayout::fitsScreen_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("locked");
    for (int language = 1; language <= 3; ++language) {
        QTest::addRow("%s", kLanguages[language - 1]) << language << false;
        QTest::addRow("%s, locked", kLanguages[language - 1]) << language << true;
    }
}

// On a laptop's screen, and on a full HD one at 150 %, the connected window lies within the
// available area, every control can be reached (where the body scrolls, by its scroll bars)
// and nothing is covered or cut; locked, the overlay's text is whole.
void tst_MainLayout::fitsScreen()
{
    QFETCH(int, language);
    QFETCH(bool, locked);
    const QRect available = availableScreen();
    showFitted(language, locked, available);
    QVERIFY(!QTest::currentTestFailed());
    m_widget* window = m_manager->mainWindow();

    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("window at %1, %2, %3 x %4")
                            .arg(window->x())
                            .arg(window->y())
                            .arg(window->width())
                            .arg(window->height())));
    const QStringList faults = layoutFaults(window) + smallNumbers(window);
    QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
}

void tst_MainLayout::reachableOnSmallScreen_data()
{
    fitsScreen_data();
}

// On a laptop's screen at 150 % the window lies on the screen with every title-bar, window and
// player button inside it; the body scrolls both ways and brings every strip, band, curve
// button and the whole plot into view; nothing is covered or cut, locked or not.
void tst_MainLayout::reachableOnSmallScreen()
{
    QFETCH(int, language);
    QFETCH(bool, locked);
    showFitted(language, locked, kLaptopAt150);
    QVERIFY(!QTest::currentTestFailed());
    m_widget* window = m_manager->mainWindow();

    QVERIFY(kLaptopAt150.contains(window->frameGeometry()));
    // Locked, the window shows fewer of them.
    for (const char* name :
         {"MinButton", "MaxButton", "CoseButton", "LinkButton", "Main_Vol_SpinBox",
          "Main_Vol_Slider", "MainMuteButton", "Main_Sour_comboBox", "loudnessButton",
          "linkchannelButton", "FileButton", "LockButton", "ResetButton", "MixerButton",
          "SetUpButton", "Player_Previous_Button", "Player_Stop_Button", "Player_Next_Button"}) {
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(control != nullptr && (locked || control->isVisible()), name);
    }
    QStringList faults;
    for (const char* bar : {"topTitleBar", "TitleBar", "PlaybackBar"}) {
        for (QWidget* widget : shownWidgets(window->findChild<QWidget*>(bar)))
            faults << outsideWindow(window, widget);
    }
    QScrollArea* body = window->m_bodyScrollArea;
    faults << outsideWindow(window, body->viewport());
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    QVERIFY(body->horizontalScrollBar()->isVisible());
    QVERIFY(body->verticalScrollBar()->isVisible());
    faults = layoutFaults(window) + smallNumbers(window) + outOfReach(body);
    QVERIFY2(faults.isEmpty(), qPrintable(joined(faults)));
    if (!locked)
        return;
    // The overlay's text stays in view wherever the body is scrolled to.
    const auto* text = window->m_maskLayer->findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(text != nullptr && text->isVisible());
    for (QScrollBar* bar : {body->horizontalScrollBar(), body->verticalScrollBar()}) {
        for (int value : {bar->maximum(), bar->minimum()}) {
            bar->setValue(value);
            settle();
            const QRect shown(text->mapTo(body->viewport(), QPoint(0, 0)), text->size());
            QVERIFY2(body->viewport()->rect().contains(shown),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(shown.width())
                                    .arg(shown.height())));
        }
    }
}

// Where the title bar's buttons move beside the window buttons and back, Tab reaches the same
// controls in the same order, and a button that has the focus keeps it.
void tst_MainLayout::narrowTitleBarKeepsTabOrder()
{
    showActive();
    QVERIFY(!QTest::currentTestFailed());
    m_widget* window = m_manager->mainWindow();
    window->FitToScreen(QRect(0, 0, 2560, 1440));
    window->resize(window->minimumSize());
    settle();
    QVERIFY(!window->m_titleBarFit->inCaptionRow());
    const QStringList wide = tabStops(window);
    QVERIFY(wide.contains(QStringLiteral("TitleBar/SetUpButton")));

    QWidget* file = window->findChild<QWidget*>(QStringLiteral("FileButton"));
    file->setFocus(Qt::TabFocusReason);
    window->FitToScreen(kLaptopAt150);
    settle();
    QVERIFY(window->m_titleBarFit->inCaptionRow());
    QCOMPARE(file->parentWidget(), window->findChild<QWidget*>(QStringLiteral("topTitleBar")));
    QCOMPARE(QApplication::focusWidget(), file);
    QStringList narrow = tabStops(window);
    narrow.replaceInStrings(QStringLiteral("topTitleBar/"), QStringLiteral("TitleBar/"));
    QCOMPARE(narrow, wide);

    window->FitToScreen(QRect(0, 0, 2560, 1440));
    window->resize(window->minimumSize());
    settle();
    QVERIFY(!window->m_titleBarFit->inCaptionRow());
    QCOMPARE(tabStops(window), wide);
}

// On a screen lower than the form, a control of the body out of view scrolls into view as it
// takes the focus.
void tst_MainLayout::focusComesIntoView()
{
    showActive();
    QVERIFY(!QTest::currentTestFailed());
    m_widget* window = m_manager->mainWindow();
    window->FitToScreen(QRect(0, 0, 1280, 560));
    settle();
    QWidget* viewport = window->m_bodyScrollArea->viewport();
    QWidget* level = window->findChild<QWidget*>(QStringLiteral("CH11Vol_SpinBox"));
    const auto inView = [viewport, level] {
        return viewport->rect().contains(
            QRect(level->mapTo(viewport, QPoint(0, 0)), level->size()));
    };
    QVERIFY(!inView());
    level->setFocus(Qt::TabFocusReason);
    QVERIFY(inView());
}

// The connected window of a new manager in English, active, its read-out done.
void tst_MainLayout::showActive()
{
    emu::EmulatedProcessor::instance().reset();
    startIn(3);
    m_manager = std::make_unique<MainWindowManager>();
    m_manager->showMainWindow();
    m_widget* window = m_manager->mainWindow();
    QTRY_VERIFY_WITH_TIMEOUT(linkButton(window)->isChecked(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->m_progressDialog->isVisible(), 10000);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The connected window of a new manager in English, on a screen of 720 lines where the body
// scrolls, with the read-out of a processor fresh from the factory done.
void tst_MainLayout::showScrolled()
{
    emu::EmulatedProcessor::instance().reset();
    emu::EmulatedProcessor::instance().loadFactoryRecords();
    startIn(3);
    m_manager = std::make_unique<MainWindowManager>();
    m_manager->showMainWindow();
    m_widget* window = m_manager->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(linkButton(window)->isChecked(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(window->m_model->m_queue.isEmpty(), 10000);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->FitToScreen(QRect(0, 0, 1366, 720));
    settle();
    QVERIFY(window->m_bodyScrollArea->verticalScrollBar()->maximum() > 0);
}

void tst_MainLayout::wheelScrollsTheBody_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"CH1Vol_Slider", "CH1Vol_SpinBox", "CH11Vol_Slider", "CH1_Delay_SpinBox",
          "HPF_Hz_spinBox", "HPF_Type_comboBox", "EQ_Q_Spin5", "EQ_Gain_Slider6"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A notch of the wheel over a control without the focus scrolls the body: the control keeps
// its value and the focus stays where it was; nothing is written.
void tst_MainLayout::wheelScrollsTheBody()
{
    QFETCH(QString, name);
    showScrolled();
    QVERIFY(!QTest::currentTestFailed());
    m_widget* window = m_manager->mainWindow();
    QWidget* control = window->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QScrollBar* bar = window->m_bodyScrollArea->verticalScrollBar();
    window->m_bodyScrollArea->ensureWidgetVisible(control);
    settle();
    const int before = bar->value();
    const QByteArray records = outputRecords();
    QWidget* focused = QApplication::focusWidget();
    emu::EmulatedProcessor::instance().clearLog();

    wheel::turn(control, before < bar->maximum() ? -120 : 120);

    QVERIFY(bar->value() != before);
    QCOMPARE(QApplication::focusWidget(), focused);
    QTRY_VERIFY(window->m_model->m_queue.isEmpty());
    QCOMPARE(writeCount(), 0);
    QCOMPARE(outputRecords(), records);
}

// Once the control has the focus, the wheel edits it as before and the body stays.
void tst_MainLayout::wheelEditsTheFocusedControl()
{
    showScrolled();
    QVERIFY(!QTest::currentTestFailed());
    m_widget* window = m_manager->mainWindow();
    auto* slider = window->findChild<QSlider*>(QStringLiteral("CH1Vol_Slider"));
    QVERIFY(slider != nullptr);
    slider->setFocus(Qt::MouseFocusReason);
    settle();
    QScrollBar* bar = window->m_bodyScrollArea->verticalScrollBar();
    const int before = bar->value();
    const int level = slider->value();
    emu::EmulatedProcessor::instance().clearLog();

    wheel::turn(slider, -120);

    QVERIFY(slider->value() < level);
    QCOMPARE(bar->value(), before);
    QTRY_VERIFY(window->m_model->m_queue.isEmpty());
    QVERIFY(writeCount() > 0);
    QCOMPARE(emu::EmulatedProcessor::instance().outputRecord(1),
             QByteArray(reinterpret_cast<const char*>(window->m_model->m_outputs.value(1)),
                        int(sizeof(output))));
}

QTEST_MAIN(tst_MainLayout)
#include "tst_mainlayout.moc"
