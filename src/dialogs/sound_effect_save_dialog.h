#pragma once

#include "SoundEffectGroups.h"

#include <QDialog>
#include <cstdint>

namespace Ui {
class sound_effect_save_dialog;
}
struct output;

// Stores the live outputs into a group when its button is pressed, and exports preset files.
// The all-groups export reads the six groups back from the device and writes the file only
// when every group came with its 12 channels.
class sound_effect_save_dialog : public QDialog
{
    Q_OBJECT

public:
    sound_effect_save_dialog(MessageModel* model, CustomProgressDialog* progress,
                             QWidget* parent = nullptr);
    ~sound_effect_save_dialog() override;

    void UpdateData();

    void recallGroupFromDevice();
    void saveGroupToDevice();
    void deleteGroupName();

    void saveToComputer();
    void saveSingleGroupFile(const QString& path);
    void startSaveAllGroups(const QString& path);
    void collectGroupOutputs(uint8_t channelId, const output* data);
    // Ends the collection: writes the file when the batch and the collection are complete.
    void FlushPendingAllGroupsToFile(bool complete);
    bool JsonStringWriteFile(const QByteArray& json, const QString& path);

    Ui::sound_effect_save_dialog* ui = nullptr;
    MessageModel* m_model;
    CustomProgressDialog* m_progressDialog;
    UserGroupNameDialog* m_nameDialog = nullptr;
    QList<CustomToolButton*> m_groupButtons;

    QString m_pendingPath;
    bool m_collecting = false;
    PresetRecords m_collected; // the live records and the groups read so far
    int m_collectGroup = 0;    // index of the group whose replies come now
    uint16_t m_groupChannels[RecordLayout::GroupCount] = {}; // channels received, one bit each

private:
    void abandonCollection(bool tell);

    SoundEffectGroups m_groups;
};
