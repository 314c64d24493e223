#pragma once

#include "PresetFile.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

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
    // The group's name as shown: the slot's bytes before its first 0x00 or 0xFF in the local
    // encoding, or "音效%1" when there are none.
    QString groupName(int group) const;
    bool isNamed(int group) const;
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

    // Queues a batch and shows its progress; done(true) once every frame was answered, else
    // the progress hides, a warning tells what happened and done(false) runs. With
    // deviceMute, the batch goes out between the main mute and its remembered state put
    // back, and deviceMute is the device's mute state before it, restored when it is cut
    // short.
    void runBatch(const QString& what, bool divertReplies, std::optional<uint8_t> deviceMute,
                  const std::function<void()>& queue, const std::function<void(bool)>& done);
    // The record's mute state: the device's, until an all import takes the file's.
    uint8_t deviceMute() const;

    // How a batch that did not complete ended.
    struct BatchEnd
    {
        int notAccepted;     // frames the device refused or left unanswered
        bool linkLost;       // the link is gone
        bool wroteNothing;   // no frame of the batch was queued
        bool restorePending; // the mute state is written again on the next connection
    };
    // The warning's text: what did not complete and why, and a rewrite only where one waits.
    static QString notCompleted(const QString& what, const BatchEnd& end);

    // The model's records as a preset file carries them, and back: an all file's records
    // also set the system record and the inputs the model holds.
    PresetRecords records() const;
    void storeRecords(const PresetRecords& records, PresetKind kind);

    // Shown without blocking, so that a batch goes on while they are read.
    static void warn(const QString& title, const QString& text);
    static void inform(const QString& text);
    // A modal question whose default and Escape answer is "否"; true for "是".
    static bool confirm(const QString& text);
    // True when the device may be changed now; else the user is told why.
    bool mayChangeDevice() const;

    MessageModel* m_model;
    CustomProgressDialog* m_progressDialog;
    QList<CustomToolButton*> m_groupButtons;

private:
    // False after telling why the name's local 8-bit form does not fit a slot whole.
    static bool nameFits(const QString& name);

    QDialog* m_dialog;
};
