#pragma once

#include "DeviceRecords.h"
#include "EmulatedProcessor.h"
#include "FrameTypes.h"
#include "MessageModel.h"
#include "m_widget.h"
#include "ui_m_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>
#include <qcustomplot.h>

namespace editors {

// One write of an output piece, as the emulated processor received it.
struct PieceWrite
{
    int channel;
    int piece;
    QByteArray bytes;
};

inline QList<PieceWrite> outputWrites()
{
    QList<PieceWrite> writes;
    for (const QByteArray& frame : emu::EmulatedProcessor::instance().receivedFrames()) {
        if (frame.size() < Frame::HeaderSize + RecordLayout::BlockSize ||
            uint8_t(frame.at(Frame::TypeOffset)) != WriteRequest ||
            uint8_t(frame.at(Frame::DataTypeOffset)) != OutputData)
            continue;
        writes.append({uint8_t(frame.at(Frame::ChannelOffset)),
                       uint8_t(frame.at(Frame::PieceOffset)),
                       frame.mid(Frame::HeaderSize, RecordLayout::BlockSize)});
    }
    return writes;
}

inline int word(const QByteArray& bytes, int offset)
{
    return uint8_t(bytes.at(offset)) | (uint8_t(bytes.at(offset + 1)) << 8);
}

// "c1/5 f80 l800 q14" for a band, "c0/32 h100:2:3 l20000:2:8" for the crossover.
inline QString describe(const PieceWrite& w)
{
    const QString head = QStringLiteral("c%1/%2").arg(w.channel).arg(w.piece);
    const QByteArray& b = w.bytes;
    if (w.piece < 31)
        return QStringLiteral("%1 f%2 l%3 q%4")
            .arg(head)
            .arg(word(b, 0))
            .arg(word(b, 2))
            .arg(word(b, 4));
    if (w.piece == RecordLayout::OutputCrossoverPiece)
        return QStringLiteral("%1 h%2:%3:%4 l%5:%6:%7")
            .arg(head)
            .arg(word(b, 0))
            .arg(uint8_t(b.at(2)))
            .arg(uint8_t(b.at(3)))
            .arg(word(b, 4))
            .arg(uint8_t(b.at(6)))
            .arg(uint8_t(b.at(7)));
    return head + QLatin1Char(' ') + QString::fromLatin1(b.toHex());
}

inline QStringList describedWrites()
{
    QStringList lines;
    for (const PieceWrite& w : outputWrites())
        lines << describe(w);
    return lines;
}

// Clicks the button with text (mnemonic marks ignored) in the next message box that opens.
inline void answerNextBox(const QString& text)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == text) {
                timer->deleteLater();
                timer->stop();
                button->click();
                return;
            }
        }
    });
    timer->start();
}

// The main window at 1200 x 740, connected to the emulated processor holding its factory
// records, channel 0 selected, the emulator's log empty.
class EditorWindow
{
public:
    explicit EditorWindow(const std::function<void(emu::EmulatedProcessor&)>& prepare = {})
    {
        emu::EmulatedProcessor& device = emu::EmulatedProcessor::instance();
        device.reset();
        device.loadFactoryRecords();
        if (prepare)
            prepare(device);
        m_window = std::make_unique<m_widget>(1);
        m_window->resize(1200, 740);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->ui->LinkButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->ui->LinkButton->text(), QStringLiteral("已连接"),
                                  10000);
        settle();
        select(0);
        device.clearLog();
    }

    m_widget* operator->() const { return m_window.get(); }
    m_widget& window() const { return *m_window; }
    QCustomPlot* plot() const { return m_window->ui->CurvePlot; }
    output* record(int channel) const { return m_window->m_model->m_outputs.value(channel); }

    // Every queued frame answered, every queued repaint done.
    void settle() const
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_window->m_model->m_queue.isEmpty(), 10000);
        QCoreApplication::processEvents();
        plot()->replot();
    }

    void select(int channel) const
    {
        m_window->m_channelButtons.at(channel)->click();
        settle();
    }

    // The output pieces written while action ran, once the queue is empty again.
    QStringList writesOf(const std::function<void()>& action) const
    {
        emu::EmulatedProcessor::instance().clearLog();
        action();
        settle();
        return describedWrites();
    }

    // Types text into the box as a user does and confirms it with Return.
    static void type(QAbstractSpinBox* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    QByteArray recordBytes(int channel) const
    {
        return QByteArray(reinterpret_cast<const char*>(record(channel)), sizeof(output));
    }

private:
    std::unique_ptr<m_widget> m_window;
};

// One row of a frame table: the device's records before, the user's action, and the output
// pieces the action writes.
struct FrameCase
{
    const char* name;
    std::function<void(emu::EmulatedProcessor&)> prepare;
    std::function<void(EditorWindow&)> act;
    QStringList expected;
};

inline void addFrameRows(const QList<FrameCase>& cases)
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

// Runs the row: exactly the expected writes, and the device ends holding the window's records.
inline void checkFrameRow(const FrameCase& c)
{
    EditorWindow w(c.prepare);
    QCOMPARE(w.writesOf([&] { c.act(w); }), c.expected);
    for (int channel = 0; channel < 12; ++channel)
        QCOMPARE(emu::EmulatedProcessor::instance().outputRecord(channel), w.recordBytes(channel));
}

} // namespace editors
