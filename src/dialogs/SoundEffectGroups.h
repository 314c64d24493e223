#pragma once

#include "PresetFile.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <functional>

class QAbstractButton;
class QDialog;
class CustomProgressDialog;
class CustomToolButton;
class MessageModel;
class UserGroupNameDialog;

// What the two sound-effect group dialogs share: the six group buttons with their names and
// marks, saving, recalling and deleting a group, and running a batch of device requests that
// reports when it did not complete.
class SoundEffectGroups
{
    Q_DECLARE_TR_FUNCTIONS(SoundEffectGroups)

public:
    SoundEffectGroups(QDialog* dialog, MessageModel* model, CustomProgressDialog* progress);

    // Every CustomToolButton below box, in child order, gets its group number and text.
    QList<CustomToolButton*> takeButtons(QWidget* box);
    // The group's name as shown: its bytes in the local encoding without NULs, or "音效%1".
    QString groupName(int group) const;
    void updateNames();
    void clearMarks();
    void setMark(QAbstractButton* button, bool marked);
    // The button, when there is one, carries the only mark.
    void markOnly(QAbstractButton* button);
    // The group number of the button that sent the signal being handled; 0 without one.
    static int groupOf(QObject* sender);

    void saveGroup(QAbstractButton* button, UserGroupNameDialog* nameDialog);
    void recallGroup(QAbstractButton* button);
    void deleteGroup(QAbstractButton* button);

    // Queues the batch between the remembered main mute set to 0 and put back.
    void queueMuted(const std::function<void()>& queue);
    // Queues a batch and shows its progress; done(true) once every frame was answered, else
    // the progress hides, a warning names what did not complete and done(false) runs.
    void runBatch(const QString& what, bool divertReplies, const std::function<void()>& queue,
                  const std::function<void(bool)>& done);

    // The model's records as a preset file carries them, and back: an all file's records
    // also set the system record and the inputs the model holds.
    PresetRecords records() const;
    void storeRecords(const PresetRecords& records, PresetKind kind);

    static void warn(const QString& title, const QString& text);
    static QString notConnected();

    MessageModel* m_model;
    CustomProgressDialog* m_progressDialog;
    QList<CustomToolButton*> m_groupButtons;

private:
    QDialog* m_dialog;
};
