#include "DialogFixture.h"
#include "LabelTables.h"
#include "frequency_spinbox_control.h"
#include "m_slider_control.h"
#include "remixing_dialog.h"

#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace dialogtest;

// The mixer against the emulated processor: each cell writes the piece that holds its level.
class tst_RemixingDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void table();
    void openingSilent();
    void levelToPiece_data();
    void levelToPiece();
    void radioOnAndOff();

private:
    m_slider_control* cell(int input, int channel) const
    {
        return m_dialog->m_cells.value(uint8_t(channel)).at(input);
    }

    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<remixing_dialog> m_dialog;
};

void tst_RemixingDialog::init()
{
    m_model = connectedModel();
    QVERIFY(m_model);
    m_dialog = std::make_unique<remixing_dialog>(m_model.get());
}

void tst_RemixingDialog::cleanup()
{
    m_dialog.reset();
    m_model.reset();
}

void tst_RemixingDialog::table()
{
    auto* table = m_dialog->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 22);
    QCOMPARE(table->columnCount(), 12);
    QCOMPARE(table->verticalHeaderItem(14)->text(), QStringLiteral("蓝牙左"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("CH3"));
    QCOMPARE(table->cellWidget(14, 2), cell(14, 2));
    QCOMPARE(cell(14, 2)->property("index").toInt(), 14);
    QCOMPARE(cell(14, 2)->property("channelId").toInt(), 2);
}

void tst_RemixingDialog::openingSilent()
{
    m_model->m_outputs.value(1)->INVol[5] = 150;
    m_model->m_outputs.value(3)->INVol[0] = 0;
    const QList<Write> writes = writesOf(*m_model, [this] { m_dialog->UpdateData(); });
    QCOMPARE(writes.size(), 0);
    QCOMPARE(int(m_model->m_outputs.value(1)->INVol[5]), 150);
    QVERIFY(cell(5, 1)->findChild<QRadioButton*>()->isChecked());
    QVERIFY(!cell(0, 3)->findChild<QRadioButton*>()->isChecked());
}

void tst_RemixingDialog::levelToPiece_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("piece");

    QTest::newRow("高电平1, CH1") << 0 << 0 << 33;
    QTest::newRow("高电平8, CH12") << 7 << 11 << 33;
    QTest::newRow("高电平9, CH5") << 8 << 4 << 34;
    QTest::newRow("蓝牙左, CH3") << 14 << 2 << 34;
    QTest::newRow("OTG右, CH7") << 21 << 6 << 35;
}

void tst_RemixingDialog::levelToPiece()
{
    QFETCH(int, input);
    QFETCH(int, channel);
    QFETCH(int, piece);

    output* rec = m_model->m_outputs.value(uint8_t(channel));
    rec->INVol[22] = 77;
    rec->INVol[23] = 88;
    m_dialog->UpdateData();
    auto* box = cell(input, channel)->findChild<frequency_spinbox_control*>();
    QVERIFY(box);
    auto* radio = cell(input, channel)->findChild<QRadioButton*>();
    QSignalSpy radioToggles(radio, &QRadioButton::toggled);
    {
        const QSignalBlocker blocker(radio);
        radio->setChecked(false);
    }

    const QList<Write> writes = writesOf(*m_model, [box] { emit box->editingFinished(40); });

    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().dataType, int(OutputData));
    QCOMPARE(writes.first().channel, channel);
    QCOMPARE(writes.first().piece, piece);
    QCOMPARE(int(uint8_t(writes.first().payload.at(264 + input - 8 * piece))), 40);
    QCOMPARE(int(rec->INVol[input]), 40);
    QCOMPARE(device().outputRecord(channel).mid(8 * piece, 8), recordPiece(rec, piece));
    QCOMPARE(int(rec->INVol[22]), 77);
    QCOMPARE(int(rec->INVol[23]), 88);
    QVERIFY(radio->isChecked());
    QCOMPARE(radioToggles.count(), 0);
}

void tst_RemixingDialog::radioOnAndOff()
{
    output* rec = m_model->m_outputs.value(5);
    rec->INVol[3] = 0;
    m_dialog->UpdateData();
    auto* radio = cell(3, 5)->findChild<QRadioButton*>();
    auto* box = cell(3, 5)->findChild<frequency_spinbox_control*>();

    for (const bool on : {true, false}) {
        const QList<Write> writes = writesOf(*m_model, [radio] { radio->click(); });
        QVERIFY(!writes.isEmpty());
        for (const Write& w : writes)
            QCOMPARE(qMakePair(w.channel, w.piece), qMakePair(5, 33));
        const int level = on ? 100 : 0;
        QCOMPARE(int(rec->INVol[3]), level);
        QCOMPARE(writes.last().payload, recordPiece(rec, 33));
        QCOMPARE(int(uint8_t(device().outputRecord(5).at(264 + 3))), level);
        QCOMPARE(box->value(), level);
        QCOMPARE(radio->isChecked(), on);
    }
}

QTEST_MAIN(tst_RemixingDialog)
#include "tst_remixingdialog.moc"
