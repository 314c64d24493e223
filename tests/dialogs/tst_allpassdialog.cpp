/*
 * Runs the all-pass dialog against a connected model and the emulated processor, and checks which
 * frames each edit sends. Each test writes a stored type, Q and frequency straight into one output
 * record of the model, then builds the dialog and calls UpdateData. It wraps the opening and the
 * edit in writesOf, which collects every write the model sends meanwhile. It then compares those
 * writes, the record's fields and the boxes' shown values. The record's piece is compared with
 * what the model sent and, after a write, with the bytes the emulated device stored.
 */
#include "AllPassDialog.h"
#include "DialogFixture.h"
#include "frequency_spinbox_control.h"
#include "qvalue_doubleSpinBox_control.h"

#include <QComboBox>
#include <QPointer>
#include <QtTest>

using namespace dialogtest;

// The all-pass dialog against the emulated processor: the frames each edit writes.
class tst_AllPassDialog : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a freshly connected model; a null model fails the test at once.
    void init();
    void cleanup();
    void edits_data();
    void edits();
    void storedValuesOutsideTheBoxes_data();
    void storedValuesOutsideTheBoxes();
    void deletesItselfOnClose();
    void typedFrequencyCommittedWhenDeletedOpen();

private:
    // Owned here so that cleanup can drop the model after each test, before the next init connects
    // a new one.
    std::unique_ptr<MessageModel> m_model;
};

void tst_AllPassDialog::init()
{
    m_model = connectedModel();
    QVERIFY(m_model);
}

void tst_AllPassDialog::cleanup()
{
    m_model.reset();
}

// The single edit an edits row performs after opening; OpenOnly performs none, so that row checks
// opening alone.
enum Action
{
    OpenOnly,
    ChooseSecondOrder,
    ChooseFirstOrder,
    EnterQ149,
    StepFrequencyUp,
    StepFrequencyDown,
    PageFrequencyUp,
    EnterStoredFrequency
};

void tst_AllPassDialog::edits_data()
{
    // The stored columns seed the record; writes is the number of frames expected from the action;
    // the remaining columns are the record's and boxes' state afterwards.
    QTest::addColumn<int>("storedType");
    QTest::addColumn<int>("storedQ");
    QTest::addColumn<int>("storedHz");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("q");
    QTest::addColumn<int>("hz");
    QTest::addColumn<bool>("qEnabled");

    QTest::newRow("opening with type 0")
        << 0 << 14 << 20 << int(OpenOnly) << 0 << 0 << 14 << 20 << false;
    QTest::newRow("0 -> second order")
        << 0 << 14 << 20 << int(ChooseSecondOrder) << 1 << 2 << 14 << 20 << true;
    QTest::newRow("2 -> first order")
        << 2 << 14 << 20 << int(ChooseFirstOrder) << 1 << 1 << 14 << 20 << false;
    // A Q of 14.9 typed into the box is kept as 14 in the record, replacing the stored 30 with one
    // write.
    QTest::newRow("Q 14.9 stored as 14")
        << 2 << 30 << 20 << int(EnterQ149) << 1 << 2 << 14 << 20 << true;
    // Stepping up from 20000, or down from 20, stays put and writes nothing; ten steps up from
    // 19995 stop at 20000 and write once.
    QTest::newRow("step above 20000")
        << 1 << 14 << 20000 << int(StepFrequencyUp) << 0 << 1 << 14 << 20000 << false;
    QTest::newRow("step below 20")
        << 1 << 14 << 20 << int(StepFrequencyDown) << 0 << 1 << 14 << 20 << false;
    QTest::newRow("ten steps at 19995")
        << 1 << 14 << 19995 << int(PageFrequencyUp) << 1 << 1 << 14 << 20000 << false;
    QTest::newRow("stored frequency again")
        << 1 << 14 << 500 << int(EnterStoredFrequency) << 0 << 1 << 14 << 500 << false;
    // Type 5 has no item in the type list: opening leaves the list with no current item and writes
    // nothing.
    QTest::newRow("stored type 5 opens silent")
        << 5 << 14 << 20 << int(OpenOnly) << 0 << 5 << 14 << 20 << false;
    QTest::newRow("stored type 5, second order")
        << 5 << 14 << 20 << int(ChooseSecondOrder) << 1 << 2 << 14 << 20 << true;
}

void tst_AllPassDialog::edits()
{
    QFETCH(int, storedType);
    QFETCH(int, storedQ);
    QFETCH(int, storedHz);
    QFETCH(int, action);
    QFETCH(int, writes);
    QFETCH(int, type);
    QFETCH(int, q);
    QFETCH(int, hz);
    QFETCH(bool, qEnabled);

    // Channel 4 is passed by address; the dialog is given a pointer to this local, which outlives
    // the dialog within this test.
    uchar channel = 4;
    output* rec = m_model->m_outputs.value(channel);
    rec->AllPassType = uint8_t(storedType);
    rec->AllPassQ = uint16_t(storedQ);
    rec->AllPassHz = uint16_t(storedHz);

    std::unique_ptr<AllPassDialog> dialog;
    // The opening is wrapped too, so any frame sent while the dialog is built or filled fails the
    // count of zero.
    const QList<Write> opening = writesOf(*m_model, [&] {
        dialog = std::make_unique<AllPassDialog>(QFont(QStringLiteral("Microsoft YaHei"), 16),
                                                 QFont(), m_model.get(), &channel);
        dialog->UpdateData();
    });
    QCOMPARE(opening.size(), 0);

    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("TypeComboBox"));
    auto* qBox = dialog->findChild<qvalue_doubleSpinBox_control*>(QStringLiteral("QValueLabel"));
    auto* hzBox = dialog->findChild<frequency_spinbox_control*>(QStringLiteral("HzSpinBox"));
    QVERIFY(combo && qBox && hzBox);
    // Stored types 0 to 2 select the item of that index; any larger type leaves the list at -1.
    QCOMPARE(combo->currentIndex(), storedType <= 2 ? storedType : -1);

    // Signals are emitted directly, and steps go through stepBy, so no focus or key handling is
    // involved.
    const QList<Write> sent = writesOf(*m_model, [&] {
        switch (action) {
        case ChooseSecondOrder:
            combo->setCurrentIndex(2);
            break;
        case ChooseFirstOrder:
            combo->setCurrentIndex(1);
            break;
        case EnterQ149:
            emit qBox->editingFinished(14.9);
            break;
        case StepFrequencyUp:
            hzBox->stepBy(1);
            break;
        case StepFrequencyDown:
            hzBox->stepBy(-1);
            break;
        case PageFrequencyUp:
            hzBox->stepBy(10);
            break;
        case EnterStoredFrequency:
            emit hzBox->editingFinished(storedHz);
            break;
        default:
            break;
        }
    });

    QCOMPARE(sent.size(), writes);
    QCOMPARE(int(rec->AllPassType), type);
    QCOMPARE(int(rec->AllPassQ), q);
    QCOMPARE(int(rec->AllPassHz), hz);
    QCOMPARE(qBox->isEnabled(), qEnabled);
    QCOMPARE(hzBox->value(), hz);
    // Every frame must be the all-pass piece of this channel, and its payload must equal that
    // piece as rebuilt from the record after the edit.
    for (const Write& w : sent) {
        QCOMPARE(w.dataType, int(OutputData));
        QCOMPARE(w.channel, int(channel));
        QCOMPARE(w.piece, int(RecordLayout::OutputAllPassPiece));
        QCOMPARE(w.payload, recordPiece(rec, RecordLayout::OutputAllPassPiece));
    }
    // Bytes 288 to 295 of the device's stored record for the channel must match piece 36 of the
    // model's record.
    if (writes > 0)
        QCOMPARE(device().outputRecord(channel).mid(288, 8), recordPiece(rec, 36));
}

// A record outside the boxes' ranges shows bounded; opening and a box focused and left without
// an edit write nothing, and a step writes a code of the table.
void tst_AllPassDialog::storedValuesOutsideTheBoxes_data()
{
    QTest::addColumn<int>("storedQ");
    QTest::addColumn<int>("storedHz");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("shownQ");
    QTest::addColumn<int>("shownHz");
    // Rows with -1 expect no write and the stored Q unchanged; otherwise exactly one write of that
    // code.
    QTest::addColumn<int>("writtenQ"); // -1: nothing written

    // A stored Q of 65535 or 1000 shows as 295 and a Q of 0 as 4; a frequency of 25000 shows as
    // 20000 and 5 as 20.
    QTest::newRow("Q 65535 opened") << 65535 << 1000 << "open" << 295 << 1000 << -1;
    QTest::newRow("Q 65535 focused and left") << 65535 << 1000 << "leave Q" << 295 << 1000 << -1;
    QTest::newRow("Q 1000 focused and left") << 1000 << 1000 << "leave Q" << 295 << 1000 << -1;
    QTest::newRow("Q 0 focused and left") << 0 << 1000 << "leave Q" << 4 << 1000 << -1;
    // One Up key from the bounded 295 shows 294 and writes 294, replacing 65535 in the record.
    QTest::newRow("Q 65535 stepped") << 65535 << 1000 << "step Q" << 294 << 1000 << 294;
    QTest::newRow("25000 Hz opened") << 14 << 25000 << "open" << 14 << 20000 << -1;
    QTest::newRow("25000 Hz focused and left") << 14 << 25000 << "leave Hz" << 14 << 20000 << -1;
    QTest::newRow("5 Hz focused and left") << 14 << 5 << "leave Hz" << 14 << 20 << -1;
}

void tst_AllPassDialog::storedValuesOutsideTheBoxes()
{
    QFETCH(int, storedQ);
    QFETCH(int, storedHz);
    QFETCH(QString, action);
    QFETCH(int, shownQ);
    QFETCH(int, shownHz);
    QFETCH(int, writtenQ);

    uchar channel = 3;
    output* rec = m_model->m_outputs.value(channel);
    // Type 2 is stored, as in the edits rows where second order leaves the Q box enabled.
    rec->AllPassType = 2;
    rec->AllPassQ = uint16_t(storedQ);
    rec->AllPassHz = uint16_t(storedHz);
    std::unique_ptr<AllPassDialog> dialog;
    auto* qBox = static_cast<qvalue_doubleSpinBox_control*>(nullptr);
    auto* hzBox = static_cast<frequency_spinbox_control*>(nullptr);
    const QList<Write> sent = writesOf(*m_model, [&] {
        dialog = std::make_unique<AllPassDialog>(QFont(), QFont(), m_model.get(), &channel);
        // Deletion on close is turned off, so that the unique_ptr stays the dialog's only owner.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->UpdateData();
        // Shown and activated so that focus can move between the boxes; everything runs inside
        // writesOf, so a write made on focus loss is counted.
        dialog->show();
        dialog->activateWindow();
        // A QVERIFY here leaves only the lambda, so the boxes are checked again after writesOf
        // returns.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        qBox = dialog->findChild<qvalue_doubleSpinBox_control*>(QStringLiteral("QValueLabel"));
        hzBox = dialog->findChild<frequency_spinbox_control*>(QStringLiteral("HzSpinBox"));
        QVERIFY(qBox && hzBox);
        // Leave Hz acts on the frequency box; every other action acts on the Q box, and focus then
        // moves to the box not chosen.
        QWidget* box = action == "leave Hz" ? static_cast<QWidget*>(hzBox) : qBox;
        QWidget* other = box == qBox ? static_cast<QWidget*>(hzBox) : qBox;
        if (action.startsWith("leave")) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            other->setFocus();
            QTRY_VERIFY(other->hasFocus());
        } else if (action == "step Q") {
            QTest::keyClick(qBox, Qt::Key_Up);
        }
    });
    QVERIFY(qBox && hzBox);
    QCOMPARE(int(qBox->value()), shownQ);
    QCOMPARE(hzBox->value(), shownHz);
    // No row may change the stored frequency, even when it is shown bounded.
    QCOMPARE(int(rec->AllPassHz), storedHz);
    if (writtenQ == -1) {
        QCOMPARE(sent.size(), 0);
        QCOMPARE(int(rec->AllPassQ), storedQ);
        return;
    }
    QCOMPARE(sent.size(), 1);
    QCOMPARE(int(rec->AllPassQ), writtenQ);
    QCOMPARE(sent.first().payload, recordPiece(rec, RecordLayout::OutputAllPassPiece));
}

void tst_AllPassDialog::deletesItselfOnClose()
{
    uchar channel = 0;
    // QPointer becomes null when the dialog is destroyed; it is made with new because it is
    // expected to delete itself.
    QPointer<AllPassDialog> dialog(new AllPassDialog(QFont(), QFont(), m_model.get(), &channel));
    dialog->show();
    dialog->close();
    // Waits, because the deletion can come after close returns.
    QTRY_VERIFY(dialog.isNull());
}

// Deleted while shown with a typed frequency in its focused box (as when its window goes): the
// edit is written once, by the dialog while it still lives.
void tst_AllPassDialog::typedFrequencyCommittedWhenDeletedOpen()
{
    uchar channel = 2;
    output* rec = m_model->m_outputs.value(channel);
    // First order with 100 Hz stored; 500 is then typed into the focused box without
    // editingFinished being emitted.
    rec->AllPassType = 1;
    rec->AllPassHz = 100;
    auto dialog = std::make_unique<AllPassDialog>(QFont(), QFont(), m_model.get(), &channel);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->UpdateData();
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* hzBox = dialog->findChild<frequency_spinbox_control*>(QStringLiteral("HzSpinBox"));
    QVERIFY(hzBox);
    hzBox->setFocus();
    QTRY_VERIFY(hzBox->hasFocus());
    hzBox->selectAll();
    QTest::keyClicks(hzBox, QStringLiteral("500"));
    // Only the destruction is wrapped: the typed 500 must reach the record and be sent once.
    const QList<Write> sent = writesOf(*m_model, [&] { dialog.reset(); });
    QCOMPARE(sent.size(), 1);
    QCOMPARE(int(rec->AllPassHz), 500);
    QCOMPARE(sent.first().payload, recordPiece(rec, RecordLayout::OutputAllPassPiece));
}

QTEST_MAIN(tst_AllPassDialog)
#include "tst_allpassdialog.moc"
