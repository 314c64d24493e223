/*
 * Runs a MessageModel against the emulated processor singleton and drives a CustomProgressDialog
 * from the model's sig_TaskProgress. Each row gives a frame count, how many error answers the
 * device returns next, and whether status polls stay connected. The test checks that the bar never
 * goes back, reaches 100 only once the model's queue is empty, and that the dialog then hides and
 * resets m_total.
 */
#include "CustomProgressDialog.h"
#include "EmulatedProcessor.h"
#include "MessageModel.h"
#include "MessageSendingThread.h"

#include <QProgressBar>
#include <QtTest>

// The progress dialog driven by the real model against the emulated processor, with the
// sending thread's reports crossing to the GUI thread as in the application.
class tst_ProgressLink : public QObject
{
    Q_OBJECT

private slots:
    void batch_data();
    void batch();
};

void tst_ProgressLink::batch_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("refused");
    QTest::addColumn<bool>("statusPolls");

    QTest::newRow("1 frame among status polls") << 1 << 0 << true;
    QTest::newRow("4 frames among status polls") << 4 << 0 << true;
    QTest::newRow("35 frames among status polls") << 35 << 0 << true;
    QTest::newRow("4 frames, 2 refused") << 4 << 2 << false;
    QTest::newRow("1 frame refused twice") << 1 << 2 << false;
}

void tst_ProgressLink::batch()
{
    QFETCH(int, frames);
    QFETCH(int, refused);
    QFETCH(bool, statusPolls);

    emu::EmulatedProcessor& device = emu::EmulatedProcessor::instance();
    device.reset();
    MessageModel model(QStringLiteral("DSP-ZQV-12-V1.0."));
    QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
    QVERIFY(model.start());
    // The connect signal may already have fired during start; otherwise wait up to 5 seconds.
    QVERIFY(!connected.isEmpty() || connected.wait(5000));
    // Rows without status polls cut every connection from the sending thread's Sig_SendLightData
    // to the model.
    if (!statusPolls)
        disconnect(model.m_sendingThread, &MessageSendingThread::Sig_SendLightData, &model,
                   nullptr);

    CustomProgressDialog dialog(QStringLiteral("正在处理"), 0, 100);
    connect(&model, &MessageModel::sig_TaskProgress, &dialog,
            &CustomProgressDialog::slot_taskProgress);
    QVector<int> shown;
    int queuedAtFull = -1;
    connect(dialog.findChild<QProgressBar*>(), &QProgressBar::valueChanged, this, [&](int v) {
        // QProgressBar::reset sets the value to minimum - 1, here -1, which is not a shown value.
        if (v < 0)
            return;
        shown << v;
        if (v == 100)
            queuedAtFull = model.m_queue.size();
    });
    // Start-up traffic must drain first, or it would be counted into the batch.
    QTRY_VERIFY(model.m_queue.size() == 0);

    device.answerErrorNext(refused);
    // Zeroed so the count below covers only this batch's frames.
    model.m_enqueuedCount = 0;
    for (int i = 0; i < frames; ++i)
        model.ReadOutputData(ChannelId(i % 12));
    dialog.m_total = model.m_enqueuedCount;
    QCOMPARE(dialog.m_total, frames);
    emit dialog.sig_Start();
    QVERIFY(dialog.isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
    // 100 may appear only when nothing is left in the queue.
    QCOMPARE(queuedAtFull, 0);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), 100);
    QVERIFY2(std::is_sorted(shown.begin(), shown.end()), "the bar went back");
    QCOMPARE(dialog.m_total, 0);
    model.stop();
}

QTEST_MAIN(tst_ProgressLink)
#include "tst_progresslink.moc"
