#include "ClickableSlider.h"
#include "DeviceAccess.h"
#include "DeviceSteps.h"
#include "LabelTables.h"
#include "MessageModel.h"
#include "SingletonApplication.h"
#include "WindowHarness.h"
#include "gain_doubleSpinBox_control.h"
#include "m_slider_control.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cstring>

using namespace WindowHarness;

namespace {
template <typename Record> QByteArray bytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof(Record)));
}

QByteArray outputsOf(const m_widget& w)
{
    QByteArray bytes;
    for (int ch = 0; ch < 12; ++ch)
        bytes += bytesOf(*w.m_model->m_outputs.value(uint8_t(ch)));
    return bytes;
}

// A number typed into the dialog's first box, without Return: a source volume box, or the
// mixer's first cell by keys. The box, with the text it showed before as "shownBefore".
QAbstractSpinBox* typeHalfAnEntry(QWidget* dialog)
{
    QAbstractSpinBox* box = dialog->findChild<QSpinBox*>(QStringLiteral("spinBox_2"));
    QWidget* typedInto = box;
    if (auto* table = dialog->findChild<QTableWidget*>()) {
        box = qobject_cast<m_slider_control*>(table->cellWidget(0, 0))->levelBox();
        typedInto = table;
        table->setFocus();
    } else if (box != nullptr) {
        box->setFocus();
        box->selectAll();
    }
    if (box == nullptr)
        return nullptr;
    box->setProperty("shownBefore", box->text());
    QTest::keyClicks(typedInto, QStringLiteral("7"));
    return box;
}

QByteArray deviceOutputs()
{
    QByteArray bytes;
    for (int ch = 0; ch < 12; ++ch)
        bytes += device().outputRecord(ch);
    return bytes;
}

// The factory records with values the window's defaults do not hold.
void holdDistinctRecords(int32_t lockNumber)
{
    device().reset();
    device().loadFactoryRecords();
    System system;
    std::memcpy(&system, device().systemImage().constData(), sizeof system);
    system.main_vol = 90;
    system.MainvolMuteFlg = 0;
    system.inputSource = 3;
    system.Waitmode = 1;
    system.AUXVOL = 30;
    system.Pawss = lockNumber;
    device().setSystemImage(bytesOf(system));
    QByteArray record = device().outputRecord(2);
    reinterpret_cast<output*>(record.data())->INVol[0] = 37;
    device().setOutputRecord(2, record);
}

void storeLock(int32_t number)
{
    System system;
    std::memcpy(&system, device().systemImage().constData(), sizeof system);
    system.Pawss = number;
    device().setSystemImage(bytesOf(system));
}

QAction* entry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The shown controls below widget that take input; every other one is given a click and
// keys, as a user would try.
QStringList controlsTakingInput(QWidget* widget)
{
    QStringList taking;
    for (QWidget* control : widget->findChildren<QWidget*>()) {
        const bool editor =
            qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QAbstractSlider*>(control) ||
            qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control);
        if (!editor || !control->isVisible())
            continue;
        if (control->isEnabled()) {
            taking << control->objectName();
            continue;
        }
        QTest::mouseClick(control, Qt::LeftButton);
        QTest::keyClick(control, Qt::Key_Up);
        QTest::keyClick(control, Qt::Key_Space);
    }
    return taking;
}

// The editors below root that are shown and take input, with their pictures.
QHash<QWidget*, QImage> editorPictures(QWidget* root)
{
    QHash<QWidget*, QImage> pictures;
    for (QWidget* control : root->findChildren<QWidget*>()) {
        const bool editor =
            qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QAbstractSlider*>(control) ||
            qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control);
        // A view's corner button is part of its header.
        const bool part = qobject_cast<QAbstractItemView*>(control->parentWidget()) != nullptr;
        if (editor && !part && control->isVisible() && control->isEnabled() &&
            !control->size().isEmpty())
            pictures.insert(control, control->grab().toImage());
    }
    return pictures;
}

// The share of the pixels that a user sees change from one picture to the other.
double changedShare(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return 1;
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QColor a(before.pixel(x, y));
            const QColor b(after.pixel(x, y));
            const int delta = qMax(qMax(qAbs(a.red() - b.red()), qAbs(a.green() - b.green())),
                                   qAbs(a.blue() - b.blue()));
            changed += delta > 12;
        }
    }
    return double(changed) / (before.width() * before.height());
}

// The editors among those pictured that take no input now and look as they did.
QStringList lookingEnabled(const QHash<QWidget*, QImage>& pictures)
{
    QStringList names;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        QWidget* control = it.key();
        if (control->isEnabled() || !control->isVisible())
            continue;
        const double share = changedShare(it.value(), control->grab().toImage());
        if (share < 0.02)
            names << QStringLiteral("%1 \"%2\" %3")
                         .arg(control->metaObject()->className(), control->objectName())
                         .arg(share);
    }
    names.sort();
    return names;
}

bool waitForConnection(const m_widget& w, bool connected)
{
    return QTest::qWaitFor(
        [&w, connected] { return DeviceAccess::of(w.m_model)->connected() == connected; }, 10000);
}
} // namespace

// Offline and locked, nothing that changes the processor takes an edit: the body, the title
// bar, the settings dialogs, the group dialogs' imports, dialogs already open.
class tst_deviceaccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void offlineWindowTakesNoEdit();
    void dialogOpenWhenTheDeviceComesBack_data();
    void dialogOpenWhenTheDeviceComesBack();
    void refusedEditorsLookIt_data();
    void refusedEditorsLookIt();
};

void tst_deviceaccess::initTestCase()
{
    useTemporarySettings();
}

void tst_deviceaccess::cleanup()
{
    steps::cancelPending();
}

// The title bar, the settings entries and a single-file import offline: refused, the records
// untouched; once connected the window holds the device's records and takes edits.
void tst_deviceaccess::offlineWindowTakesNoEdit()
{
    holdDistinctRecords(0);
    device().detach();
    m_widget w(1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QByteArray systemBefore = bytesOf(w.m_model->m_systemData);
    const QByteArray outputsBefore = outputsOf(w);

    QStringList opened;
    steps::whenModal("QDialog", [&opened](QWidget* dialog) {
        opened << dialog->metaObject()->className();
        dialog->close();
    });
    QCOMPARE(controlsTakingInput(w.ui->TitleBar),
             (QStringList{"LinkButton", "FileButton", "SetUpButton"}));
    for (const char* text : {"高级", "输入EQ", "开机默认音源", "音源音量", "自定义音源"}) {
        QAction* action = g_setupMenuIndex.value(QString::fromUtf8(text));
        QVERIFY2(action && !action->isEnabled(), text);
    }
    QTest::qWait(50);
    steps::cancelPending();
    QCOMPARE(opened, QStringList());

    // The file menu opens; its import says why it does nothing and asks for no file.
    QString warning;
    steps::whenModal("sound_effect_call_dialog", [&warning](QWidget* dialog) {
        steps::whenModal("QFileDialog", [](QWidget* files) { files->close(); });
        steps::closeNextBox(&warning);
        emit dialog->findChild<QPushButton*>(QStringLiteral("pushButton_12"))->pressed();
        QTest::qWait(50);
        dialog->close();
    });
    entry(w.m_fileMenu, QStringLiteral("音效调用"))->trigger();
    QCOMPARE(warning, QStringLiteral("设备未连接，未执行。"));
    QCOMPARE(bytesOf(w.m_model->m_systemData), systemBefore);
    QCOMPARE(outputsOf(w), outputsBefore);

    device().attach();
    w.ui->LinkButton->click();
    QVERIFY(waitForConnection(w, true));
    QVERIFY(settle(w));
    QCOMPARE(bytesOf(w.m_model->m_systemData), device().systemImage());
    QCOMPARE(outputsOf(w), deviceOutputs());
    QCOMPARE(w.ui->Main_Vol_Slider->value(), 90);
    QVERIFY(w.ui->MainMuteButton->isChecked());
    for (QWidget* control :
         {static_cast<QWidget*>(w.ui->Main_Vol_SpinBox),
          static_cast<QWidget*>(w.ui->MainMuteButton), static_cast<QWidget*>(w.ui->LockButton),
          static_cast<QWidget*>(w.ui->MixerButton)})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(g_setupMenuIndex.value(QStringLiteral("音源音量"))->isEnabled());
}

void tst_deviceaccess::dialogOpenWhenTheDeviceComesBack_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("lockNumber"); // stored while the device was away
    QTest::newRow("mixer, typing, locked") << "remixing_dialog" << 123456;
    QTest::newRow("source volume, typing, locked") << "audio_source_volume_dialog" << 123456;
    QTest::newRow("source volume, typing, unlocked") << "audio_source_volume_dialog" << 0;
    QTest::newRow("load dialog, locked") << "sound_effect_call_dialog" << 123456;
}

// A dialog opened while connected stays open across an unplug and the processor coming back
// with a lock: it takes no edit once the link has gone, drops the one being typed, and
// nothing of it reaches the device, before or after it is closed.
void tst_deviceaccess::dialogOpenWhenTheDeviceComesBack()
{
    QFETCH(QString, dialog);
    QFETCH(int, lockNumber);
    auto w = connectedWindow();
    QVERIFY(w);
    w->show();
    const QByteArray systemBefore = bytesOf(w->m_model->m_systemData);
    const QByteArray outputsBefore = outputsOf(*w);
    const QString className = dialog;
    const QByteArray classNameBytes = dialog.toLatin1();
    bool stepped = false;
    steps::whenModal(classNameBytes.constData(), [&](QWidget* shown) {
        stepped = true;
        const auto closeAtEnd = qScopeGuard([shown] { shown->close(); });
        QApplication::setActiveWindow(shown);
        QAbstractSpinBox* box = typeHalfAnEntry(shown);
        const QString shownBefore = box != nullptr ? box->property("shownBefore").toString() : "";
        if (box != nullptr)
            QVERIFY2(box->text() != shownBefore, "nothing was typed");
        device().clearLog();
        device().detach();
        QVERIFY(waitForConnection(*w, false));
        // The entry being typed is dropped, not taken into the records, and its box shows
        // what it showed before.
        QCOMPARE(bytesOf(w->m_model->m_systemData), systemBefore);
        if (box != nullptr)
            QCOMPARE(box->text(), shownBefore);
        storeLock(lockNumber);
        device().attach();
        QVERIFY(waitForConnection(*w, true));
        QTRY_COMPARE(w->m_locked, lockNumber != 0);
        QVERIFY(settle(*w));
        if (className == QLatin1String("sound_effect_call_dialog")) {
            QString warning;
            steps::closeNextBox(&warning);
            emit shown->findChild<QPushButton*>(QStringLiteral("pushButton_12"))->pressed();
            QTRY_COMPARE(warning, QStringLiteral("设置已加密，未执行。"));
        } else {
            QCOMPARE(controlsTakingInput(shown), QStringList());
            QVERIFY2(shown->windowTitle().endsWith(
                         lockNumber != 0 ? QStringLiteral("（设置已加密）")
                                         : QStringLiteral("（连接曾中断，请重新打开）")),
                     qPrintable(shown->windowTitle()));
        }
    });
    if (className == QLatin1String("remixing_dialog"))
        emit w->ui->MixerButton->pressed();
    else if (className == QLatin1String("audio_source_volume_dialog"))
        g_setupMenuIndex.value(QStringLiteral("音源音量"))->trigger();
    else
        entry(w->m_fileMenu, QStringLiteral("音效调用"))->trigger();
    QVERIFY(stepped);
    QVERIFY(settle(*w));
    QCOMPARE(labels(writes()), QStringList());
    QCOMPARE(bytesOf(w->m_model->m_systemData).left(int(offsetof(System, Pawss))),
             systemBefore.left(int(offsetof(System, Pawss))));
    QCOMPARE(outputsOf(*w), outputsBefore);
    QCOMPARE(outputsOf(*w), deviceOutputs());
    QCOMPARE(bytesOf(w->m_model->m_systemData), device().systemImage());
}

void tst_deviceaccess::refusedEditorsLookIt_data()
{
    QTest::addColumn<QString>("dialog"); // empty: the window itself
    QTest::newRow("main window") << QString();
    for (const char* dialog :
         {"delay_group_dialog", "InputEq_Dialog", "AllPassDialog", "remixing_dialog",
          "reset_dialog", "advanced_dialog", "audio_source_volume_dialog",
          "custom_audio_source_dialog", "default_audio_source_dialog"})
        QTest::newRow(dialog) << dialog;
}

// Once the device goes, every editor that takes no input any more looks it, in whatever
// state it shows: a checked button, a marked band, a switch. A switched-on band still looks
// other than a switched-off one.
void tst_deviceaccess::refusedEditorsLookIt()
{
    QFETCH(QString, dialog);
    SingletonApplication::applyStyleSheet(QStringLiteral(":/qss/m_widget.qss"));
    const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    auto w = connectedWindow();
    QVERIFY(w);
    w->resize(1366, 740);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    emit w->m_gainSpinBoxes.at(3)->editingFinished(650);
    emit static_cast<ClickableSlider*>(w->m_bandSliders.at(5))->clicked(0);
    w->m_muteButtons.at(2)->click();
    w->m_lineButtons.at(1)->click();
    w->ui->loudnessButton->click();
    w->m_delayGroups[0] = 2;
    QVERIFY(settle(*w));
    QVERIFY(w->m_bandButtons.at(3)->isChecked());
    QVERIFY(w->ui->Restore_Eq_Button->isChecked());

    bool checked = false;
    const auto check = [&](QWidget* root) {
        const auto unplug = qScopeGuard([&checked] { checked = true; });
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        const QHash<QWidget*, QImage> pictures = editorPictures(root);
        QVERIFY(!pictures.isEmpty());
        device().detach();
        QVERIFY(waitForConnection(*w, false));
        QCoreApplication::processEvents();
        const QStringList looking = lookingEnabled(pictures);
        QVERIFY2(looking.isEmpty(), qPrintable(looking.join(QLatin1Char('\n'))));
    };
    if (dialog.isEmpty()) {
        check(w.get());
        QVERIFY(changedShare(w->m_bandButtons.at(3)->grab().toImage(),
                             w->m_bandButtons.at(4)->grab().toImage()) > 0.5);
        QVERIFY(checked);
        return;
    }
    const QByteArray className = dialog.toLatin1();
    steps::whenModal(className.constData(), [&check](QWidget* shown) {
        const auto closeAtEnd = qScopeGuard([shown] { shown->close(); });
        check(shown);
    });
    const QMap<QString, std::function<void()>> openers = {
        {"delay_group_dialog", [&w] { emit w->ui->EqLinkButton_2->pressed(); }},
        {"InputEq_Dialog", [&w] { emit w->ui->InEqButton->pressed(); }},
        {"AllPassDialog",
         [&w] { emit w->findChild<QPushButton*>("CH1AllPass_Button")->pressed(); }},
        {"remixing_dialog", [&w] { emit w->ui->MixerButton->pressed(); }},
        {"reset_dialog", [&w] { emit w->ui->ResetButton->pressed(); }},
        {"advanced_dialog", [] { g_setupMenuIndex.value(QStringLiteral("高级"))->trigger(); }},
        {"audio_source_volume_dialog",
         [] { g_setupMenuIndex.value(QStringLiteral("音源音量"))->trigger(); }},
        {"custom_audio_source_dialog",
         [] { g_setupMenuIndex.value(QStringLiteral("自定义音源"))->trigger(); }},
        {"default_audio_source_dialog",
         [] { g_setupMenuIndex.value(QStringLiteral("开机默认音源"))->trigger(); }},
    };
    openers.value(dialog)();
    QVERIFY(checked);
}

QTEST_MAIN(tst_deviceaccess)
#include "tst_deviceaccess.moc"
