#pragma once

#include <QDialog>

class MessageModel;
namespace Ui {
class about_dialog;
}

// The application's version and the version text the processor reported.
class about_dialog : public QDialog
{
    Q_OBJECT

public:
    explicit about_dialog(MessageModel* model, QWidget* parent = nullptr);
    ~about_dialog() override;

    Ui::about_dialog* ui = nullptr;
    MessageModel* m_model;
};
