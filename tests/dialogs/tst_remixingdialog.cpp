/*
 * Drives the mixer dialog against an emulated processor model and checks which pieces of an output
 * record each change writes and what the device then holds. init gives each test a freshly
 * connected MessageModel and a dialog built on it, and cleanup tears the dialog down before the
 * model. The helpers press keys into whichever widget has the focus, scan a widget's pixels for
 * the focus frame colour and build repeated key lists. keysAlone uses them to play a data row's
 * key sequence, then compares the written pieces, one level, the current cell and the focus. The
 * level of input i on channel c lives in that channel's INVol array, and every write carries one
 * eight-byte piece.
 */
#include "DialogFixture.h"
#include "FocusMark.h"
#include "LabelTables.h"
#include "frequency_spinbox_control.h"
#include "m_slider_control.h"
#include "remixing_dialog.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace dialogtest;

// A key to press (an int) or a text to type, key by key, into whatever has the focus.
using Keys = QVariantList;
// Where a level is expected afterwards: input, output channel, level.
using Level = std::tuple<int, int, int>;
using Pieces = QList<QPair<int, int>>;
// Registers the tuple with Qt's meta-type system, so it can be a QTest data column and be read
// back with QFETCH in keysAlone.
Q_DECLARE_METATYPE(Level)

namespace {
// Plays the steps in order: a string step is typed one character at a time as Latin-1 key clicks,
// and any other step is taken as a Qt::Key code. Each click goes to the focus widget at that
// moment, so a step that moves the focus redirects every step after it.
void press(const Keys& keys)
{
    for (const QVariant& step : keys) {
        if (step.type() == QVariant::String) {
            for (const QChar c : step.toString())
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(step.toInt()));
        }
    }
}

// Grabs the widget as it renders and scans every pixel row by row. It returns true at the first
// pixel of FocusMark::kColour, and false only after the whole image holds none.
bool showsFocusMark(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)) == FocusMark::kColour)
                return true;
        }
    }
    return false;
}

// Builds a list holding the same key the given number of times; a count of zero or less gives an
// empty list.
Keys repeated(int key, int times)
{
    Keys keys;
    for (int i = 0; i < times; ++i)
        keys << key;
    return keys;
}
} // namespace

// The mixer against the emulated processor: each cell writes the piece that holds its level.
class tst_RemixingDialog : public QObject
{
    Q_OBJECT

private slots:
    // Installs the focus mark once for the whole run, before any dialog exists.
    void initTestCase() { FocusMark::install(); }
    void init();
    void cleanup();
    void table();
    void openingSilent();
    void levelToPiece_data();
    void levelToPiece();
    void radioOnAndOff();
    void keysAlone_data();
    void keysAlone();

private:
    // Looks up the channel's list in the dialog's map, then the input within that list; in the
    // table the row is the input and the column is the channel.
    m_slider_control* cell(int input, int channel) const
    {
        return m_dialog->m_cells.value(uint8_t(channel)).at(input);
    }

    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<remixing_dialog> m_dialog;
};

// Each test starts from a freshly connected model; if connecting fails, QVERIFY ends the test
// before the dialog is built.
void tst_RemixingDialog::init()
{
    m_model = connectedModel();
    QVERIFY(m_model);
    m_dialog = std::make_unique<remixing_dialog>(m_model.get());
}

void tst_RemixingDialog::cleanup()
{
    // The dialog was given a raw pointer to the model, so it is destroyed first and never outlives
    // the model.
    m_dialog.reset();
    m_model.reset();
}

// The table has one row per input and one column per output channel, 22 by 12. Cell (14, 2) must
// be the very widget the dialog keeps for input 14 on channel 2, and it must carry those numbers
// in its index and channelId properties.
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
    // Levels set straight in the model's records, one of them above 100, may only be shown:
    // UpdateData writes nothing and leaves 150 as it is. A cell's radio is checked for a level
    // above 0 and unchecked at 0.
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

    // The piece depends only on the input: inputs 0 to 7 fall in piece 33, 8 to 15 in piece 34 and
    // 16 upward in piece 35, whatever the channel.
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
    // Levels 22 and 23 share piece 35 with inputs 16 to 21, so they must come through any write of
    // that piece unchanged.
    rec->INVol[22] = 77;
    rec->INVol[23] = 88;
    m_dialog->UpdateData();
    auto* box = cell(input, channel)->findChild<frequency_spinbox_control*>();
    QVERIFY(box);
    auto* radio = cell(input, channel)->findChild<QRadioButton*>();
    // The spy counts toggles from here on. The blocker keeps the unchecking below from emitting,
    // so any count afterwards comes from the dialog itself.
    QSignalSpy radioToggles(radio, &QRadioButton::toggled);
    {
        const QSignalBlocker blocker(radio);
        radio->setChecked(false);
    }

    // The cell's box confirms a typed 40; this must cause exactly one write.
    const QList<Write> writes = writesOf(*m_model, [box] { emit box->editingFinished(40); });

    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().dataType, int(OutputData));
    QCOMPARE(writes.first().channel, channel);
    QCOMPARE(writes.first().piece, piece);
    // The piece starts at byte 8 * piece, and the levels start at byte 264. Input 14 in piece 34
    // is therefore byte 264 + 14 - 272 = 6 of the payload.
    QCOMPARE(int(uint8_t(writes.first().payload.at(264 + input - 8 * piece))), 40);
    QCOMPARE(int(rec->INVol[input]), 40);
    // The device's copy of the piece must now match the model's record byte for byte.
    QCOMPARE(device().outputRecord(channel).mid(8 * piece, 8), recordPiece(rec, piece));
    QCOMPARE(int(rec->INVol[22]), 77);
    QCOMPARE(int(rec->INVol[23]), 88);
    // A level above 0 checks the radio, yet no toggled signal reaches the spy.
    QVERIFY(radio->isChecked());
    QCOMPARE(radioToggles.count(), 0);
}

void tst_RemixingDialog::radioOnAndOff()
{
    // Input 3 of channel 5 starts at 0. The first click turns it on at 100 and the second turns it
    // off at 0. Each time only piece 33 of channel 5 is written, the last write carries the whole
    // piece as the model holds it, and the box and the radio follow the level.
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

void tst_RemixingDialog::keysAlone_data()
{
    // Each row gives the keys pressed from cell (0, 0), the (channel, piece) pairs written in
    // order, one level to check afterwards, the current cell as (row, column) and whether the
    // table keeps the focus. Example: two Rights and 14 Downs reach row 14, column 2, and typing
    // 40 with Return writes piece 34 of channel 2, the piece of input 14.
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<Level>("level");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<bool>("tableFocused");

    const int left = Qt::Key_Left, right = Qt::Key_Right, up = Qt::Key_Up, down = Qt::Key_Down;
    const int enter = Qt::Key_Return, tab = Qt::Key_Tab, backtab = Qt::Key_Backtab;
    const int escape = Qt::Key_Escape;
    const Pieces none;
    QTest::newRow("arrows, a number and Return")
        << (Keys{right, right} + repeated(down, 14) + Keys{"40", enter}) << Pieces{{2, 34}}
        << Level{14, 2, 40} << QPoint(14, 2) << true;
    QTest::newRow("arrows alone write nothing") << Keys{down, down, right, up, left, down} << none
                                                << Level{0, 0, 0} << QPoint(2, 0) << true;
    // Left and Up do nothing at the origin. Thirteen Rights stop at column 11 and 23 Downs stop at
    // row 21, the last cell.
    QTest::newRow("the arrows stop at the edges")
        << (Keys{left, up} + repeated(right, 13) + repeated(down, 23)) << none << Level{0, 0, 0}
        << QPoint(21, 11) << true;
    // The 7 typed on row 1 is committed by the next Down, which also moves to row 2. That writes
    // piece 33 of channel 0 and leaves input 1 at 7.
    QTest::newRow("a number and an arrow")
        << Keys{down, "7", down} << Pieces{{0, 33}} << Level{1, 0, 7} << QPoint(2, 0) << true;
    QTest::newRow("a second entry in the same cell")
        << Keys{"5", enter, "60", enter} << Pieces{{0, 33}, {0, 33}} << Level{0, 0, 60}
        << QPoint(0, 0) << true;
    // Return ends the first entry, so the 2 typed next replaces the level and does not make 12.
    // Input 9 lies in piece 34.
    QTest::newRow("a number after Return starts anew")
        << (repeated(down, 9) + Keys{"1", enter, "2", enter}) << Pieces{{0, 34}, {0, 34}}
        << Level{9, 0, 2} << QPoint(9, 0) << true;
    QTest::newRow("Tab leaves the table")
        << Keys{down, tab} << none << Level{0, 0, 0} << QPoint(1, 0) << false;
    QTest::newRow("Tab ends an entry and leaves")
        << Keys{right, "3", tab} << Pieces{{1, 33}} << Level{0, 1, 3} << QPoint(0, 1) << false;
    // Escape drops the 55 with no write, leaves the level at 0 and keeps the focus in the table.
    QTest::newRow("Escape drops an entry")
        << Keys{right, "55", escape} << none << Level{0, 1, 0} << QPoint(0, 1) << true;
    QTest::newRow("Backtab comes back")
        << Keys{down, tab, backtab} << none << Level{0, 0, 0} << QPoint(1, 0) << true;
}

// The dialog holds the table and, for Tab to go to, a button after it; every input of every
// output starts at 0. The keys go where the focus is, as from a keyboard; the focus frame
// shows the current cell.
void tst_RemixingDialog::keysAlone()
{
    QFETCH(Keys, keys);
    QFETCH(Pieces, pieces);
    QFETCH(Level, level);
    QFETCH(QPoint, current);
    QFETCH(bool, tableFocused);

    // Every level is zeroed first, so each row starts from the same state whatever the model held
    // after connecting.
    for (output* rec : qAsConst(m_model->m_outputs))
        std::fill(std::begin(rec->INVol), std::end(rec->INVol), uint8_t(0));
    m_dialog->UpdateData();
    auto* table = m_dialog->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    // A button in row 1 of the dialog's grid gives Tab somewhere to go after the table; the cast
    // assumes the dialog's layout is a QGridLayout.
    auto* after = new QPushButton(QStringLiteral("after"), m_dialog.get());
    qobject_cast<QGridLayout*>(m_dialog->layout())->addWidget(after, 1, 0);
    m_dialog->show();
    // Key clicks go to the focus widget, and that only works once the dialog is the active window.
    QApplication::setActiveWindow(m_dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    table->setFocus();
    QCOMPARE(QPoint(table->currentRow(), table->currentColumn()), QPoint(0, 0));

    const QList<Write> writes = writesOf(*m_model, [&] { press(keys); });

    QCOMPARE(piecesOf(writes), pieces);
    const int input = std::get<0>(level);
    const int channel = std::get<1>(level);
    const output* rec = m_model->m_outputs.value(uint8_t(channel));
    QCOMPARE(int(rec->INVol[input]), std::get<2>(level));
    // The radio must be checked just when the level is above 0, and the level box must show the
    // same number.
    QCOMPARE(cell(input, channel)->findChild<QRadioButton*>()->isChecked(), std::get<2>(level) > 0);
    QCOMPARE(cell(input, channel)->levelBox()->text(), QString::number(std::get<2>(level)));
    QVERIFY(m_dialog->isVisible());
    // Each piece written must now be held by the device exactly as the model's record has it.
    for (const Write& w : writes) {
        const output* written = m_model->m_outputs.value(uint8_t(w.channel));
        QCOMPARE(device().outputRecord(w.channel).mid(8 * w.piece, 8),
                 recordPiece(written, w.piece));
    }
    QCOMPARE(QPoint(table->currentRow(), table->currentColumn()), current);
    QCOMPARE(QApplication::focusWidget(), tableFocused ? static_cast<QWidget*>(table) : after);
    // The frame of the focus marks the current cell.
    if (tableFocused) {
        // The QPoint holds (row, column), so x is the row here.
        QWidget* shown = table->cellWidget(current.x(), current.y());
        QCOMPARE(FocusMark::surfaceFor(table), shown);
        QVERIFY(showsFocusMark(shown));
        // Another cell in the same column (row 1 when the current row is 0, else row 0) must not
        // show the mark, so the frame sits on the current cell alone.
        QVERIFY(!showsFocusMark(cell(current.x() == 0 ? 1 : 0, current.y())));
    }
}

QTEST_MAIN(tst_RemixingDialog)
#include "tst_remixingdialog.moc"
