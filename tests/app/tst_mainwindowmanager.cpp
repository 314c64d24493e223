/*
 * Tests MainWindowManager's language choice and its rebuilding of the window, run against the
 * emulated processor. main redirects settings under the current directory, and initTestCase checks
 * this. Each test starts from a reset processor, no stored language and no recorded warnings, and
 * cleanup waits until no main window remains. pickLanguage runs the event loop while a language
 * switch destroys and replaces the window, and the other helpers locate windows, language actions
 * and the link button's text.
 */
#include "DeviceNotifier.h"
#include "EmulatedProcessor.h"
#include "MainWindowManager.h"
#include "MessageModel.h"
#include "m_widget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {
// recordWarnings fills this list while it is installed as the message handler, and init clears it.
QStringList g_warnings;

void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

QSettings* languageSettings()
{
    // The caller owns the returned object, and every helper here wraps it in a QScopedPointer.
    return new QSettings(QStringLiteral("QMZ"), QStringLiteral("DSP-X7Tune1"));
}

QVariant storedLanguage()
{
    QScopedPointer<QSettings> settings(languageSettings());
    return settings->value(QStringLiteral("Language"));
}

void storeLanguage(const QVariant& value)
{
    QScopedPointer<QSettings> settings(languageSettings());
    // An invalid value removes the key, which recreates the state of a first start.
    if (value.isValid())
        settings->setValue(QStringLiteral("Language"), value);
    else
        settings->remove(QStringLiteral("Language"));
    // sync writes the file at once, so a manager constructed next reads the new value.
    settings->sync();
}

QList<m_widget*> mainWindows()
{
    QList<m_widget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<m_widget*>(widget))
            windows << window;
    return windows;
}

QAction* languageAction(m_widget* window, int index)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->property("index").toInt() == index && action->isCheckable())
            return action;
    return nullptr;
}

QString linkButtonText(m_widget* window)
{
    return window->findChild<QPushButton*>(QStringLiteral("LinkButton"))->text();
}

// Chooses the language in the window's menu and runs the event loop until the window has
// gone, as closing the last window would end the application there. False on a time-out.
bool pickLanguage(m_widget* window, int index)
{
    QPointer<m_widget> old = window;
    // The trigger is queued rather than called directly, so the switch runs inside the exec
    // started below.
    QTimer::singleShot(0, languageAction(window, index), &QAction::trigger);
    QTimer poll;
    // Polls every 10 ms. Exit code 42 means the old window has been destroyed, and 99 comes from
    // the 20-second time-out.
    QObject::connect(&poll, &QTimer::timeout, [&old] {
        if (old.isNull())
            QCoreApplication::exit(42);
    });
    poll.start(10);
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec() == 42;
}
} // namespace

class MainWindowManagerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chooseLanguage_data();
    void chooseLanguage();
    void firstStartStoresTheDerivedLanguage_data();
    void firstStartStoresTheDerivedLanguage();
    void storedLanguageIsUsed_data();
    void storedLanguageIsUsed();
    void oneLanguageThroughout_data();
    void oneLanguageThroughout();
    void switchLeavesOneStartedWindow_data();
    void switchLeavesOneStartedWindow();
    void switchOfflineFollowsArrival_data();
    void switchOfflineFollowsArrival();
};

void MainWindowManagerTest::initTestCase()
{
    QScopedPointer<QSettings> settings(languageSettings());
    // Keeps the test away from the real user settings: the file must lie under the current
    // directory, which main arranges through XDG_CONFIG_HOME.
    QVERIFY2(settings->fileName().startsWith(QDir::currentPath()),
             qPrintable(settings->fileName()));
}

void MainWindowManagerTest::init()
{
    emu::EmulatedProcessor::instance().reset();
    storeLanguage(QVariant());
    g_warnings.clear();
}

void MainWindowManagerTest::cleanup()
{
    QTRY_VERIFY(mainWindows().isEmpty());
}

void MainWindowManagerTest::chooseLanguage_data()
{
    // Missing or negative stored values derive the language from the locale: 2 for Taiwan, Hong
    // Kong, Macau or the Traditional script, 1 for other Chinese, and 3 otherwise. Any positive
    // value, even an unknown one, is kept.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<int>("language");
    const QLocale china(QLocale::Chinese, QLocale::China);
    QTest::newRow("missing, Taiwan") << 0 << QLocale(QLocale::Chinese, QLocale::Taiwan) << 2;
    QTest::newRow("missing, Hong Kong") << 0 << QLocale(QLocale::Chinese, QLocale::HongKong) << 2;
    QTest::newRow("missing, Macau") << 0 << QLocale(QLocale::Chinese, QLocale::Macau) << 2;
    QTest::newRow("missing, Traditional script in China")
        << 0 << QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::China) << 2;
    QTest::newRow("missing, Simplified script in Hong Kong")
        << 0 << QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::HongKong) << 2;
    QTest::newRow("missing, China") << 0 << china << 1;
    QTest::newRow("missing, Singapore") << 0 << QLocale(QLocale::Chinese, QLocale::Singapore) << 1;
    QTest::newRow("missing, German") << 0 << QLocale(QLocale::German, QLocale::Germany) << 3;
    QTest::newRow("missing, C") << 0 << QLocale::c() << 3;
    QTest::newRow("negative, China") << -4 << china << 1;
    QTest::newRow("negative, English") << -1 << QLocale(QLocale::English) << 3;
    QTest::newRow("Simplified kept") << 1 << QLocale(QLocale::German) << 1;
    QTest::newRow("Traditional kept") << 2 << china << 2;
    QTest::newRow("English kept") << 3 << china << 3;
    QTest::newRow("unknown kept") << 7 << china << 7;
}

void MainWindowManagerTest::chooseLanguage()
{
    QFETCH(int, stored);
    QFETCH(QLocale, system);
    QFETCH(int, language);
    QCOMPARE(MainWindowManager::chooseLanguage(stored, system), language);
}

void MainWindowManagerTest::firstStartStoresTheDerivedLanguage_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("missing") << QVariant();
    QTest::newRow("zero") << QVariant(0);
    QTest::newRow("negative") << QVariant(-2);
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc"));
}

void MainWindowManagerTest::firstStartStoresTheDerivedLanguage()
{
    QFETCH(QVariant, stored);
    storeLanguage(stored);
    // The expectation comes from the machine's own locale, so the test holds on any system.
    const int expected = MainWindowManager::languageFromLocale(QLocale::system());
    MainWindowManager manager;
    QCOMPARE(storedLanguage().toInt(), expected);
    QCOMPARE(manager.mainWindow()->m_language, expected);
    // Constructing the manager alone leaves the window hidden.
    QVERIFY(!manager.mainWindow()->isVisible());
}

void MainWindowManagerTest::storedLanguageIsUsed_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("Simplified") << QVariant(1) << 1 << "未连接";
    QTest::newRow("Traditional") << QVariant(2) << 2 << "未連接";
    QTest::newRow("English") << QVariant(3) << 3 << "Not Connected";
    // A language above 3 keeps the Chinese source texts, and no failed translation load may be
    // logged.
    QTest::newRow("above 3: source texts") << QVariant(9) << 9 << "未连接";
}

void MainWindowManagerTest::storedLanguageIsUsed()
{
    QFETCH(QVariant, stored);
    QFETCH(int, language);
    QFETCH(QString, linkText);
    storeLanguage(stored);
    // Warnings are captured only while the manager is being constructed.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    MainWindowManager manager;
    qInstallMessageHandler(previous);
    QCOMPARE(manager.mainWindow()->m_language, language);
    QCOMPARE(storedLanguage().toInt(), language);
    QVERIFY2(g_warnings.filter(QStringLiteral("Failed to load translation file")).isEmpty(),
             qPrintable(g_warnings.join(QLatin1Char('\n'))));
    QCOMPARE(QCoreApplication::translate("MainWindow", "未连接"), linkText);
}

void MainWindowManagerTest::oneLanguageThroughout_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Simplified") << 1
                                << QStringList{"取消", "查找范围：", "选择文件", "恢复出厂设置",
                                               "否"};
    QTest::newRow("Traditional") << 2
                                 << QStringList{"取消", "尋找於：", "選擇檔案", "恢復出廠設定",
                                                "否"};
    QTest::newRow("English") << 3
                             << QStringList{"Cancel", "Look in:", "Select file", "Factory Reset",
                                            "Cancel"};
}

// The toolkit's own buttons and file dialogs speak the interface language, and the catalogues
// spell what the source texts misspell.
void MainWindowManagerTest::oneLanguageThroughout()
{
    QFETCH(int, language);
    QFETCH(QStringList, expected);
    storeLanguage(language);
    MainWindowManager manager;
    // The QPlatformTheme and QFileDialog contexts show whether the toolkit's own catalogue was
    // loaded along with the application's.
    const QStringList shown = {
        QCoreApplication::translate("QPlatformTheme", "Cancel"),
        QCoreApplication::translate("QFileDialog", "Look in:"),
        QCoreApplication::translate("firmware_update_dialog", "slect file"),
        QCoreApplication::translate("firmware_update_dialog", "恢复出场设置"),
        QCoreApplication::translate("Link_dialog", "否"),
    };
    QCOMPARE(shown, expected);
}

void MainWindowManagerTest::switchLeavesOneStartedWindow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QString>("toolkitCancel");
    QTest::newRow("Simplified to English") << 1 << 3 << "Not Connected"
                                           << "Cancel";
    QTest::newRow("English to Traditional") << 3 << 2 << "未連接"
                                            << "取消";
}

// Run inside the event loop, where closing the last window would end the application.
void MainWindowManagerTest::switchLeavesOneStartedWindow()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, linkText);
    storeLanguage(from);
    MainWindowManager manager;
    manager.showMainWindow();
    // A QPointer is used because the switch deletes this window; it becomes null once the window
    // is gone.
    QPointer<m_widget> old = manager.mainWindow();
    QVERIFY(old->isVisible());
    QVERIFY(old->m_model->m_running);
    // This is checked first, so pickLanguage never queues a trigger on a null action.
    QVERIFY(languageAction(old, to) != nullptr);

    QVERIFY(pickLanguage(old, to));

    // Exactly one main window must remain. It must be the manager's current window, shown,
    // running, in the chosen language, and with its top-left corner on the primary screen.
    const QList<m_widget*> windows = mainWindows();
    QCOMPARE(windows.size(), 1);
    m_widget* window = windows.first();
    QCOMPARE(window, manager.mainWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(window->m_language, to);
    QVERIFY(window->m_model->m_running);
    QCOMPARE(storedLanguage().toInt(), to);
    QCOMPARE(QCoreApplication::translate("MainWindow", "未连接"), linkText);
    QFETCH(QString, toolkitCancel);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), toolkitCancel);
    QVERIFY(languageAction(window, to)->isChecked());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(available.contains(window->frameGeometry().topLeft()));
}

void MainWindowManagerTest::switchOfflineFollowsArrival_data()
{
    QTest::addColumn<bool>("connectedFirst");
    QTest::addColumn<bool>("notice");
    // With notice false, the rebuilt window has to find the device without any arrival event.
    QTest::newRow("unplugged after connecting") << true << false;
    QTest::newRow("started unplugged") << false << false;
    // The system tells the new window of the arrival, as udev or Windows do.
    QTest::newRow("unplugged after connecting, device notice") << true << true;
}

// The window rebuilt by a language switch made while the device is away connects once it is
// plugged in, as the first window does after an unplug, with or without a notice of it.
void MainWindowManagerTest::switchOfflineFollowsArrival()
{
    QFETCH(bool, connectedFirst);
    QFETCH(bool, notice);
    emu::EmulatedProcessor& device = emu::EmulatedProcessor::instance();
    device.loadFactoryRecords();
    if (!connectedFirst)
        device.detach();
    storeLanguage(1);
    MainWindowManager manager;
    manager.showMainWindow();
    m_widget* first = manager.mainWindow();
    if (connectedFirst) {
        // Waits up to 10 s for the first window to connect before unplugging the device.
        QTRY_COMPARE_WITH_TIMEOUT(linkButtonText(first), QStringLiteral("已连接"), 10000);
        device.detach();
    }
    QTRY_COMPARE_WITH_TIMEOUT(linkButtonText(first), QStringLiteral("未连接"), 10000);

    QVERIFY(pickLanguage(first, 3));
    m_widget* window = manager.mainWindow();
    QCOMPARE(mainWindows(), QList<m_widget*>{window});
    QCOMPARE(linkButtonText(window), QStringLiteral("Not Connected"));
    device.attach();
    if (notice) {
        auto* notifier = window->findChild<DeviceNotifier*>();
        QVERIFY(notifier != nullptr);
        // Feeds the notifier an add event directly, with a HID_ID of the three colon-separated
        // fields it parses.
        notifier->handleNodeEvent(QStringLiteral("add"), QStringLiteral("/sys/emulated/hidraw0"),
                                  QStringLiteral("0003:00000483:00005750"), QString());
    }
    QTRY_COMPARE_WITH_TIMEOUT(linkButtonText(window), QStringLiteral("Connected"), 10000);
    // The model's queue must empty within 10 s, and the model must still be running afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(window->m_model->m_queue.isEmpty(), 10000);
    QVERIFY(window->m_model->m_running);
}

int main(int argc, char** argv)
{
    // This is set before QApplication is constructed, so QSettings writes under ./config and not
    // in the user's configuration.
    qputenv("XDG_CONFIG_HOME", QDir::currentPath().toLocal8Bit() + "/config");
    QApplication app(argc, argv);
    MainWindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowmanager.moc"
