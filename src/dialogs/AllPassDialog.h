#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

class MessageModel;
struct output;

namespace Ui {
class AllPassDialog;
}

// Type, Q and frequency of one output's all-pass filter; each change is stored in the
// channel's record and written at once.
class AllPassDialog : public QDialog
{
    Q_OBJECT

public:
    // channel is read through the caller's variable, which outlives the modal run.
    AllPassDialog(QFont largeFont, QFont smallFont, MessageModel* model, uchar* channel,
                  QWidget* parent = nullptr);
    ~AllPassDialog() override;

    void UpdateData();

    static constexpr int kTypeCount = 3; // off, first order, second order

public slots:
    void slot_TypeComboBoxCurrentIndexChanged(int index);

private:
    static int boundedFrequency(int hz);
    output* record() const;
    void onFrequencyEdited(int value);
    void onQEdited(double value);

    Ui::AllPassDialog* ui;
    MessageModel* m_model;
    uchar* m_channel;
    QStringList m_typeNames;
};
