#include "CustomProgressDialog.h"
#include "DialogScreenFit.h"
#include "EmulatedProcessor.h"
#include "LabelTables.h"
#include "LayoutChecks.h"
#include "MainWindowManager.h"
#include "SingletonApplication.h"
#include "UserGroupNameDialog.h"
#include "amp_dialog.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace layoutcheck;

namespace {
const char* const kLanguages[] = {"Simplified Chinese", "Traditional Chinese", "English"};

// How a user opens a dialog of the window, and what else is looked at in it.
struct Opener
{
    const char* dialog;
    std::function<void(m_widget*)> open;
    std::function<QStringList(QWidget*)> look = [](QWidget*) { return QStringList(); };
};

// A channel without a speaker type takes no delay: its boxes are drawn unlike a typed one's.
QStringList untypedDelaysLookDisabled(QWidget* dialog)
{
    QWidget* typed = nullptr;
    QWidget* untyped = nullptr;
    for (int n = 1; n <= 12; ++n) {
        auto* box = dialog->findChild<QWidget*>(QStringLiteral("delay_mm%1_doubleSpinBox").arg(n));
        (box->isEnabled() ? typed : untyped) = box;
    }
    if (typed == nullptr || untyped == nullptr)
        return {QStringLiteral("no typed and untyped channel side by side")};
    const auto ground = [](QWidget* box) {
        return box->grab().toImage().pixelColor(2, box->height() / 2);
    };
    if (ground(typed) == ground(untyped))
        return {QStringLiteral("%1 looks like %2").arg(untyped->objectName(), typed->objectName())};
    return {};
}

std::function<void(m_widget*)> setting(const char* text)
{
    return [text](m_widget*) { g_setupMenuIndex.value(QString::fromUtf8(text))->trigger(); };
}

std::function<void(m_widget*)> fileEntry(int index)
{
    return [index](m_widget* window) { window->m_fileMenu->actions().at(index)->trigger(); };
}

std::function<void(m_widget*)> press(const char* button)
{
    return [button](m_widget* window) {
        emit window->findChild<QPushButton*>(QString::fromLatin1(button))->pressed();
    };
}

const Opener kOpeners[] = {
    {"sound_effect_call_dialog", fileEntry(0)},
    {"sound_effect_save_dialog", fileEntry(1)},
    {"firmware_update_dialog", setting("固件更新")},
    {"advanced_dialog", setting("高级")},
    {"InputEq_Dialog", setting("输入EQ")},
    {"default_audio_source_dialog", setting("开机默认音源")},
    {"audio_source_volume_dialog", setting("音源音量")},
    {"custom_audio_source_dialog", setting("自定义音源")},
    {"about_dialog", setting("关于")},
    {"reset_dialog", press("ResetButton")},
    {"remixing_dialog", press("MixerButton")},
    {"delay_group_dialog", press("EqLinkButton_2"), untypedDelaysLookDisabled},
    {"AllPassDialog", press("CH0AllPass_Button")},
    {"encryption_dialog", press("LockButton")},
    {"Link_dialog", press("linkchannelButton")},
};

// What the dialog's form needs: no screen shows it smaller (a larger one is fitted to the
// screen when it is shown).
QSize neededSize(const QWidget* dialog)
{
    return dialog->minimumSize().expandedTo(dialog->minimumSizeHint());
}

// What a user meets in the dialog, its widest numbers shown.
QStringList faultsOf(QWidget* dialog)
{
    showWidestTexts(dialog);
    settle();
    const QRect available = availableScreen();
    const QSize frame(DialogScreenFit::kFrameWidth, DialogScreenFit::kFrameHeight);
    QStringList faults;
    const QSize size = neededSize(dialog) + frame;
    if (size.width() > available.width() || size.height() > available.height())
        faults
            << QStringLiteral("needs %1 x %2 with its frame").arg(size.width()).arg(size.height());
    faults << layoutFaults(dialog) << smallNumbers(dialog);
    for (QString& fault : faults)
        fault.prepend(dialog->metaObject()->className() + QStringLiteral(": "));
    return faults;
}

// Opens a modal dialog with the action, collects its faults, closes it. A dialog shown
// without a modal run of its own (the firmware update) is looked at all the same.
QStringList faultsWhileModal(const Opener& opener, m_widget* window, QString* className)
{
    QStringList faults;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QWidget* dialog = QApplication::activeModalWidget();
        *className = QString::fromLatin1(dialog->metaObject()->className());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        faults = opener.look(dialog) + faultsOf(dialog);
        dialog->close();
        seen = true;
    });
    opener.open(window);
    if (!QTest::qWaitFor([&seen] { return seen; }))
        faults << QStringLiteral("no modal dialog");
    return faults;
}
} // namespace

// Every dialog of the window, opened as a user opens it, in each language: on a laptop's
// screen, and on a full HD one at 150 %, it fits the available area with its frame, nothing
// in it is covered, cut or out of reach, and its numbers are readable.
class tst_DialogLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsScreen_data();
    void fitsScreen();

private:
    QTemporaryDir m_settingsDir;
};

void tst_DialogLayout::initTestCase()
{
    prepareApplication(m_settingsDir.path());
}

void tst_DialogLayout::fitsScreen_data()
{
    QTest::addColumn<int>("language");
    for (int language = 1; language <= 3; ++language)
        QTest::addRow("%s", kLanguages[language - 1]) << language;
}

void tst_DialogLayout::fitsScreen()
{
    QFETCH(int, language);
    emu::EmulatedProcessor& processor = emu::EmulatedProcessor::instance();
    processor.reset();
    processor.loadFactoryRecords();
    QSettings(QStringLiteral("QMZ"), QStringLiteral("DSP-X7Tune1"))
        .setValue(QStringLiteral("Language"), language);
    MainWindowManager manager;
    manager.showMainWindow();
    m_widget* window = manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(window->ui->LinkButton->isChecked(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(window->m_progressDialog->isHidden(), 10000);
    window->FitToScreen(availableScreen());

    QStringList faults;
    for (const Opener& opener : kOpeners) {
        QString shown;
        faults << faultsWhileModal(opener, window, &shown);
        if (shown != QLatin1String(opener.dialog))
            faults << QStringLiteral("%1 did not open: %2").arg(opener.dialog, shown);
    }
    // The dialogs that others open: the amplifier code entry, the group name entry and the
    // progress of a batch.
    amp_dialog code(window);
    UserGroupNameDialog name(window);
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{&code, &name, window->m_progressDialog}) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        faults << faultsOf(dialog);
        dialog->hide();
    }
    for (const QString& fault : faults)
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
}

QTEST_MAIN(tst_DialogLayout)
#include "tst_dialoglayout.moc"
