/*
 * Qt Test suite for CustomProgressDialog's batch progress. A test sets m_total, emits sig_Start
 * and then sends counts of frames still queued through a queued connection from ProgressSource,
 * flushing the dialog's posted meta-calls after each emit so the result can be checked at once.
 * The data rows give the bar value expected after each report, with -1 meaning the dialog hid
 * itself and reset m_total to 0. Further tests cover an empty batch, reports posted before the
 * start or after the end, a stop in mid-batch, and offerProgress called from another thread.
 */
#include "CustomProgressDialog.h"

#include <QPushButton>
#include <QtTest>

#include <thread>

// Stands in for the model: its progress reports reach the dialog queued, as they do from
// the sending thread.
class ProgressSource : public QObject
{
    Q_OBJECT

signals:
    void sig_TaskProgress(int val);
};

class tst_ProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void construction();
    void batch_data();
    void batch();
    void emptyBatchIsNotShown();
    void reportsPostedBeforeTheStartAreIgnored();
    void reportsAfterTheBatchChangeNothing();
    void stopDuringBatch();
    void offeredCountsCrossOnlyDuringABatch();

private:
    void start(int total);
    void report(int stillQueued);

    ProgressSource* m_source = nullptr;
    CustomProgressDialog* m_dialog = nullptr;
};

void tst_ProgressDialog::init()
{
    m_source = new ProgressSource;
    m_dialog = new CustomProgressDialog(QStringLiteral("正在处理"), 0, 100);
    // Queued, so every emit only posts a MetaCall event; nothing reaches slot_taskProgress until
    // start or report flushes them.
    connect(m_source, &ProgressSource::sig_TaskProgress, m_dialog,
            &CustomProgressDialog::slot_taskProgress, Qt::QueuedConnection);
}

void tst_ProgressDialog::cleanup()
{
    delete m_dialog;
    delete m_source;
}

void tst_ProgressDialog::start(int total)
{
    m_dialog->m_total = total;
    emit m_dialog->sig_Start();
    // Limited to the dialog and to MetaCall events, so only queued slot calls run here, including
    // reports still waiting from earlier emits.
    QCoreApplication::sendPostedEvents(m_dialog, QEvent::MetaCall);
}

void tst_ProgressDialog::report(int stillQueued)
{
    emit m_source->sig_TaskProgress(stillQueued);
    QCoreApplication::sendPostedEvents(m_dialog, QEvent::MetaCall);
}

void tst_ProgressDialog::construction()
{
    QCOMPARE(m_dialog->objectName(), QStringLiteral("CustomProgressDialog"));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->m_total, 0);
    QVERIFY(m_dialog->findChildren<QPushButton*>().isEmpty());
    QCOMPARE(m_dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(m_dialog->minimumWidth(), 400);
    QCOMPARE(m_dialog->minimumHeight(), 40);
}

// reports: frames still queued after each turn of the sending thread; shown: the bar after
// each, -1 where the dialog has hidden itself.
void tst_ProgressDialog::batch_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QVector<int>>("reports");
    QTest::addColumn<QVector<int>>("shown");

    // The bar shows (total - queued) * 100 / total with integer division; for 3 frames, 2 queued
    // gives 33 and 1 gives 66.
    QTest::newRow("4 frames") << 4 << QVector<int>{3, 2, 1, 0} << QVector<int>{25, 50, 75, -1};
    QTest::newRow("3 frames") << 3 << QVector<int>{2, 1, 0} << QVector<int>{33, 66, -1};
    QTest::newRow("1 frame") << 1 << QVector<int>{0} << QVector<int>{-1};
    QVector<int> reports;
    QVector<int> shown;
    for (int queued = 34; queued >= 0; --queued) {
        reports << queued;
        // For 35 frames, 34 queued gives 100/35 = 2 and 1 queued gives 3400/35 = 97.
        shown << (queued ? (35 - queued) * 100 / 35 : -1);
    }
    QTest::newRow("35 frames") << 35 << reports << shown;
    QTest::newRow("error answers and a time-out hold the bar")
        << 4 << QVector<int>{3, 3, 3, 2, 2, 1, 0} << QVector<int>{25, 25, 25, 50, 50, 75, -1};
    // A frame that is refused again keeps 1 of 2 queued, so the bar holds at 50 and never shows
    // 100 before hiding.
    QTest::newRow("refused last frame stays below 100")
        << 2 << QVector<int>{1, 1, 1, 1, 0} << QVector<int>{50, 50, 50, 50, -1};
    QTest::newRow("refused single frame stays shown")
        << 1 << QVector<int>{1, 1, 0} << QVector<int>{0, 0, -1};
    QTest::newRow("an older frame answered first")
        << 2 << QVector<int>{2, 1, 0} << QVector<int>{0, 50, -1};
    // With 4 queued out of 3 the formula would give -33; the bar is held at 0 instead.
    QTest::newRow("edits queued during the batch")
        << 3 << QVector<int>{4, 3, 2, 1, 0} << QVector<int>{0, 0, 33, 66, -1};
}

void tst_ProgressDialog::batch()
{
    QFETCH(int, total);
    QFETCH(QVector<int>, reports);
    QFETCH(QVector<int>, shown);

    start(total);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->value(), 0);
    for (int i = 0; i < reports.size(); ++i) {
        report(reports[i]);
        if (shown[i] < 0) {
            QVERIFY2(!m_dialog->isVisible(), qPrintable(QString("report %1").arg(i)));
            // Hiding also resets the batch size to 0.
            QCOMPARE(m_dialog->m_total, 0);
        } else {
            QVERIFY2(m_dialog->isVisible(), qPrintable(QString("report %1").arg(i)));
            QCOMPARE(m_dialog->value(), shown[i]);
        }
    }
}

void tst_ProgressDialog::emptyBatchIsNotShown()
{
    start(0);
    QVERIFY(!m_dialog->isVisible());

    start(4);
    report(3);
    QVERIFY(m_dialog->isVisible());
    // A new batch whose frames were all dropped replaces the running one.
    start(0);
    QVERIFY(!m_dialog->isVisible());
    report(2);
    QVERIFY(!m_dialog->isVisible());
}

void tst_ProgressDialog::reportsPostedBeforeTheStartAreIgnored()
{
    // Both reports are posted before the batch exists and are flushed together with the start
    // below, yet they leave the value at 0 and all 3 frames remaining.
    emit m_source->sig_TaskProgress(0);
    emit m_source->sig_TaskProgress(1);
    m_dialog->m_total = 3;
    emit m_dialog->sig_Start();
    QCoreApplication::sendPostedEvents(m_dialog, QEvent::MetaCall);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->value(), 0);
    QCOMPARE(m_dialog->remaining(), 3);

    report(2);
    // 2 of 3 still queued gives 33.
    QCOMPARE(m_dialog->value(), 33);
}

void tst_ProgressDialog::reportsAfterTheBatchChangeNothing()
{
    start(2);
    report(1);
    report(0);
    QVERIFY(!m_dialog->isVisible());
    report(1);
    report(0);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->m_total, 0);
}

void tst_ProgressDialog::stopDuringBatch()
{
    start(4);
    report(3);
    QCOMPARE(m_dialog->value(), 25);
    // Stop works without a flush, so it acts synchronously; the reports that follow must not
    // reopen the dialog.
    emit m_dialog->sig_Stop();
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->m_total, 0);
    report(2);
    report(0);
    QVERIFY(!m_dialog->isVisible());

    start(2);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->value(), 0);
    // A batch started after a stop counts from 0 again: 1 of 2 queued gives 50.
    report(1);
    QCOMPARE(m_dialog->value(), 50);
}

// Counts come from the sending thread after every answered frame, the status polls' too: only
// those of a running batch are posted to the dialog.
void tst_ProgressDialog::offeredCountsCrossOnlyDuringABatch()
{
    int posted = 0;
    // Counts MetaCall events reaching the dialog and returns false, so each event is still
    // delivered.
    struct PostCounter : QObject
    {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override
        {
            *count += event->type() == QEvent::MetaCall;
            return false;
        }
    } counter;
    counter.count = &posted;
    m_dialog->installEventFilter(&counter);
    const auto offer = [this](int val) {
        // The worker thread is joined before flushing, so anything it posted is already queued.
        std::thread([this, val] { m_dialog->offerProgress(val); }).join();
        QCoreApplication::sendPostedEvents(m_dialog, QEvent::MetaCall);
    };

    offer(0);
    QCOMPARE(posted, 0);
    start(4);
    // Reset after the start so the start's own events are not counted.
    posted = 0;
    offer(2);
    QCOMPARE(posted, 1);
    QCOMPARE(m_dialog->value(), 50);
    offer(0);
    QVERIFY(!m_dialog->isVisible());
    // This offer comes after the batch ended at 0 and must not be posted, leaving 2 posts.
    offer(0);
    QCOMPARE(posted, 2);

    start(2);
    emit m_dialog->sig_Stop();
    posted = 0;
    offer(1);
    QCOMPARE(posted, 0);
    // The filter is a local object that ends with this function while the dialog lives on until
    // cleanup.
    m_dialog->removeEventFilter(&counter);
}

QTEST_MAIN(tst_ProgressDialog)
#include "tst_progressdialog.moc"
