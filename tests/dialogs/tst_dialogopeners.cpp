/*
 * Drives the main window against the emulated device and checks the dialogs that its buttons and
 * settings menu entries open. whileModal queues a zero-delay timer before running the action. The
 * timer's callback then runs inside the dialog's modal event loop: it records the class, title,
 * parent and modality, runs a look callback, and closes the dialog if it is still open. writesOf
 * wraps each opening so a test can compare the writes it returns. init resets the device to its
 * factory records and connects a fresh window, and cleanup destroys that window.
 */
#include "AllPassDialog.h"
#include "DialogFixture.h"
#include "InputEq_Dialog.h"
#include "WindowFixture.h"
#include "advanced_dialog.h"
#include "m_slider_control.h"
#include "m_widget.h"
#include "remixing_dialog.h"
#include "reset_dialog.h"
#include "ui_m_widget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace dialogtest;

namespace {
// What the next modal dialog showed when the action opened it.
struct Seen
{
    QString className;
    QString title;
    QWidget* parent = nullptr;
    bool modal = false;
};

// Runs the action, which opens a modal dialog; inside it, look runs and the dialog is closed.
Seen whileModal(
    const std::function<void()>& action,
    const std::function<void(QWidget*)>& look = [](QWidget*) {})
{
    Seen seen;
    // The timer fires from the event loop that is running while the dialog is shown modally.
    // QTRY_VERIFY waits until that dialog has become the active modal widget.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QWidget* dialog = QApplication::activeModalWidget();
        seen = {dialog->metaObject()->className(), dialog->windowTitle(), dialog->parentWidget(),
                dialog->isModal()};
        look(dialog);
        // The look callback may already have closed the dialog, for example by pressing a reset
        // choice, so the dialog is closed only if it is still the active modal widget.
        if (QApplication::activeModalWidget() == dialog)
            dialog->close();
    });
    // The action runs after the timer is queued, so the check is already waiting when the modal
    // run begins.
    action();
    return seen;
}
} // namespace

// The window's openers of the channel dialogs and of the advanced settings, against the
// emulated processor.
class tst_DialogOpeners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void allPassFromStrip();
    void mixer();
    void inputEq();
    void resetChoices_data();
    void resetChoices();
    void advancedFromMenu();

private:
    // The window is owned here. cleanup resets it, and advancedFromMenu replaces it partway
    // through.
    std::unique_ptr<m_widget> m_window;
};

void tst_DialogOpeners::initTestCase()
{
    useTemporarySettings();
}

void tst_DialogOpeners::init()
{
    device().reset();
    device().loadFactoryRecords();
    m_window = connectedWindow();
    QVERIFY(m_window);
}

void tst_DialogOpeners::cleanup()
{
    m_window.reset();
}

// The all-pass button of the third strip hands its channel; the choice is written for it.
void tst_DialogOpeners::allPassFromStrip()
{
    // CH2 is the zero-based index of the third strip, which is why the dialog's title is CH3.
    auto* button = m_window->findChild<QPushButton*>(QStringLiteral("CH2AllPass_Button"));
    QVERIFY(button);
    Seen seen;
    const QList<Write> sent = writesOf(*m_window->m_model, [&] {
        seen = whileModal(
            [button] { emit button->pressed(); },
            [](QWidget* dialog) {
                // Choosing index 2 in the type combo is the edit whose write is checked below.
                dialog->findChild<QComboBox*>(QStringLiteral("TypeComboBox"))->setCurrentIndex(2);
            });
    });
    QCOMPARE(seen.className, QStringLiteral("AllPassDialog"));
    QCOMPARE(seen.title, QStringLiteral("CH3"));
    QCOMPARE(seen.parent, m_window.get());
    QVERIFY(seen.modal);
    // piecesOf reduces the writes to pairs, and exactly one pair is expected, for channel 2. The
    // model and the device's output record must both hold type 2 afterwards.
    QCOMPARE(piecesOf(sent), (QList<QPair<int, int>>{{2, 36}}));
    QCOMPARE(int(m_window->m_model->m_outputs.value(2)->AllPassType), 2);
    QCOMPARE(int(uint8_t(device().outputRecord(2).at(291))), 2);
}

void tst_DialogOpeners::mixer()
{
    // The mixer dialog already exists before the button is pressed, and its parent is the window.
    QVERIFY(m_window->m_remixingDialog != nullptr);
    QCOMPARE(m_window->m_remixingDialog->parentWidget(), m_window.get());
    // The value is set in the model without any write. The cell at (4, 9) must show it once the
    // dialog opens, and opening must send nothing.
    m_window->m_model->m_outputs.value(4)->INVol[9] = 37;
    Seen seen;
    const QList<Write> sent = writesOf(*m_window->m_model, [&] {
        seen = whileModal([this] { emit m_window->ui->MixerButton->pressed(); });
    });
    QCOMPARE(seen.className, QStringLiteral("remixing_dialog"));
    QCOMPARE(seen.title, QStringLiteral("混音"));
    QCOMPARE(sent.size(), 0);
    QCOMPARE(m_window->m_remixingDialog->m_cells.value(4).at(9)->sliderValue(), 37);
}

// From the button and from the settings menu entry; opening writes nothing for factory
// records and selects the first input.
void tst_DialogOpeners::inputEq()
{
    // currentInput starts at -1, so a look that never ran fails the comparison with 0.
    int currentInput = -1;
    auto look = [&currentInput](QWidget* dialog) {
        currentInput = static_cast<InputEq_Dialog*>(dialog)->m_currentInput;
    };
    Seen fromButton;
    const QList<Write> sent = writesOf(*m_window->m_model, [&] {
        fromButton = whileModal([this] { emit m_window->ui->InEqButton->pressed(); }, look);
    });
    QCOMPARE(fromButton.className, QStringLiteral("InputEq_Dialog"));
    QCOMPARE(fromButton.title, QStringLiteral("输入EQ"));
    QCOMPARE(fromButton.parent, m_window.get());
    QCOMPARE(currentInput, 0);
    QCOMPARE(sent.size(), 0);

    QAction* entry = nullptr;
    // The entry is found by its text; if several actions had that text, the last one would be
    // used.
    for (QAction* action : m_window->m_setupMenu->actions()) {
        if (action->text() == QStringLiteral("输入EQ"))
            entry = action;
    }
    QVERIFY(entry);
    const Seen fromMenu = whileModal([entry] { entry->trigger(); });
    QCOMPARE(fromMenu.className, QStringLiteral("InputEq_Dialog"));
}

void tst_DialogOpeners::resetChoices_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("lastType");
    QTest::addColumn<bool>("writesTypes");

    // Each row gives the reset button to press, channel 11's type afterwards, and whether type
    // writes are expected. Cancel leaves the factory type 23 and must send nothing at all.
    QTest::newRow("默认") << "pushButton" << 23 << true;
    QTest::newRow("清空") << "pushButton_2" << 0 << true;
    QTest::newRow("取消") << "pushButton_3" << 23 << false;
}

// Each choice reaches the window's slot once; the slots write the types (block 145).
void tst_DialogOpeners::resetChoices()
{
    QFETCH(QString, button);
    QFETCH(int, lastType);
    QFETCH(bool, writesTypes);

    Seen seen;
    const QList<Write> sent = writesOf(*m_window->m_model, [&] {
        seen = whileModal([this] { emit m_window->ui->ResetButton->pressed(); },
                          [&button](QWidget* dialog) {
                              emit dialog->findChild<QPushButton*>(button)->pressed();
                          });
    });
    QCOMPARE(seen.className, QStringLiteral("reset_dialog"));
    QCOMPARE(seen.title, QStringLiteral("通道类型重置"));
    int typeWrites = 0;
    // The bool adds 0 or 1, which counts the writes of SystemData to SystemData2Block.
    for (const Write& w : sent)
        typeWrites += w.dataType == SystemData && w.channel == SystemData2Block;
    QCOMPARE(typeWrites > 0, writesTypes);
    QCOMPARE(m_window->m_channelTypes.value(11), lastType);
    if (!writesTypes)
        QCOMPARE(sent.size(), 0);
}

// The settings menu's entry: the dialog shows what the device holds, and an edit writes its
// block; closing deletes the dialog.
void tst_DialogOpeners::advancedFromMenu()
{
    // The window is dropped first, so the edited system image is in place before connectedWindow
    // reads the device.
    m_window.reset();
    QByteArray system = device().systemImage();
    system[4] = 1;   // amplifier on
    system[6] = 1;   // automatic Bluetooth
    system[43] = 5;  // noise gate
    system[48] = 1;  // auxiliary source
    system[49] = 40; // attenuation
    device().setSystemImage(system);
    m_window = connectedWindow();
    QVERIFY(m_window);
    QAction* entry = nullptr;
    for (QAction* action : m_window->m_setupMenu->actions()) {
        if (action->text() == QStringLiteral("高级"))
            entry = action;
    }
    QVERIFY(entry);
    QList<int> shown;
    Seen seen;
    const QList<Write> sent = writesOf(*m_window->m_model, [&] {
        seen = whileModal([entry] { entry->trigger(); },
                          [&shown](QWidget* dialog) {
                              // The list keeps this order: the two combo indexes around the spin
                              // value, then the two checked states as 0 or 1. With the image above
                              // it reads 1, 40, 5, 1, 1.
                              shown = {
                                  dialog->findChild<QComboBox*>("comboBox")->currentIndex(),
                                  dialog->findChild<QSpinBox*>("spinBox")->value(),
                                  dialog->findChild<QComboBox*>("comboBox_2")->currentIndex(),
                                  dialog->findChild<QPushButton*>("pushButton_3")->isChecked(),
                                  dialog->findChild<QPushButton*>("pushButton")->isChecked(),
                              };
                              dialog->findChild<QSpinBox*>("spinBox")->setValue(41);
                          });
    });
    QCOMPARE(seen.className, QStringLiteral("advanced_dialog"));
    QCOMPARE(seen.title, QStringLiteral("高级"));
    QCOMPARE(seen.parent, m_window.get());
    QVERIFY(seen.modal);
    QCOMPARE(shown, (QList<int>{1, 40, 5, 1, 1}));
    // A single write is expected: bytes 48 to 55 of the image, with byte 49 now 41. The device
    // image must then equal the edited copy.
    system[49] = 41;
    QCOMPARE(sent, (QList<Write>{{SystemData, SystemData5Block, 0, system.mid(48, 8)}}));
    QCOMPARE(int(m_window->m_model->m_systemData.attenuation), 41);
    QCOMPARE(device().systemImage(), system);
    // The deletion is polled, because the dialog may disappear only after more events have been
    // processed.
    QTRY_VERIFY(m_window->findChild<advanced_dialog*>() == nullptr);
}

QTEST_MAIN(tst_DialogOpeners)
#include "tst_dialogopeners.moc"
