#ifndef GROUPDIALOGTEST_H
#define GROUPDIALOGTEST_H

#include "CustomProgressDialog.h"
#include "GroupDialogFixture.h"
#include "PresetCorpus.h"

#include <QObject>
#include <QStringList>
#include <QtTest>

// The fixture of the group and preset-file dialog suites: a model on the emulated processor,
// the progress dialog the dialogs drive, and the records the device was given.
class GroupDialogTest : public QObject
{
protected:
    void startModel()
    {
        grouptest::device().reset();
        m_model = new MessageModel(QStringLiteral("DSP-ZQV-12-V1.0."));
        m_progress = new CustomProgressDialog(QStringLiteral("正在处理"), 0, 100);
        connect(m_model, &MessageModel::sig_TaskProgress, m_progress,
                &CustomProgressDialog::slot_taskProgress);
    }

    void stopModel()
    {
        grouptest::takeWarnings();
        grouptest::takeConfirmations();
        delete m_model;
        delete m_progress;
        m_model = nullptr;
    }

    void connectAndHold(int seed = 1)
    {
        QVERIFY(linktest::connectModel(*m_model));
        linktest::quietPolls(*m_model);
        QTRY_VERIFY(m_model->m_queue.isEmpty());
        m_held = presettest::distinctRecords(seed);
        grouptest::holdOnBoth(*m_model, m_held);
        grouptest::device().clearLog();
    }

    // Waits for the batch's progress to finish and the queue to drain.
    bool settled()
    {
        return QTest::qWaitFor([this] { return m_model->m_queue.isEmpty(); }, 30000);
    }

    // The frames of a batch between the main mute and the mute put back.
    QStringList expectedMuted(const QStringList& inner) const
    {
        const QString block144 = grouptest::frame(0xB3, 0, 4, 0x90, 0, 8);
        return QStringList{block144} + inner + QStringList{block144};
    }

    // Rows of a unit that acknowledges writes and of one that answers them with the bytes
    // stored.
    static void answerForms()
    {
        QTest::addColumn<bool>("writesAnsweredWithData");
        QTest::newRow("writes acknowledged") << false;
        QTest::newRow("writes answered with the bytes stored") << true;
    }

    // The device answers from now on as the row says.
    static void answerAsTheRowSays()
    {
        QFETCH(bool, writesAnsweredWithData);
        emu::AnswerForm form;
        form.writesAnsweredWithData = writesAnsweredWithData;
        grouptest::device().setAnswerForm(form);
    }

    MessageModel* m_model = nullptr;
    CustomProgressDialog* m_progress = nullptr;
    PresetRecords m_held;
};

#endif // GROUPDIALOGTEST_H
