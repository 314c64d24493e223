#pragma once

#include "SoundEffectGroups.h"

#include <QDialog>

namespace Ui {
class sound_effect_call_dialog;
}

// Recalls a stored group when its button is pressed, and imports preset files.
class sound_effect_call_dialog : public QDialog
{
    Q_OBJECT

public:
    sound_effect_call_dialog(MessageModel* model, CustomProgressDialog* progress,
                             QWidget* parent = nullptr);
    ~sound_effect_call_dialog() override;

    void UpdateData();

    void recallGroupFromDevice();
    void saveGroupToDevice();
    void deleteGroupName();

    void importFromComputer();
    // The text of the preset file at path; false after telling why it cannot be used.
    bool FileReadJsonString(const QString& path, QByteArray* text);
    void importDspSingleFromFile(const QString& path);
    void importDspAllFromFile(const QString& path);

    Ui::sound_effect_call_dialog* ui = nullptr;
    MessageModel* m_model;
    UserGroupNameDialog* m_nameDialog = nullptr;
    CustomProgressDialog* m_progressDialog;
    QList<CustomToolButton*> m_groupButtons;

private:
    // Reads the file into a copy of the records; false after telling why it is refused.
    bool stageImport(const QString& path, PresetKind kind, PresetRecords* records);
    void queueAllImport(const PresetRecords& records);

    SoundEffectGroups m_groups;
};
