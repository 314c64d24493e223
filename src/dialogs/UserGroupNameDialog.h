#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class UserGroupNameDialog;
}

// Asks for a group name: one to six ASCII letters, digits or Han characters. Only the OK
// button yields a name; every other end of a run leaves it empty.
class UserGroupNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UserGroupNameDialog(QWidget* parent = nullptr);
    ~UserGroupNameDialog() override;

    void setName(const QString& text);
    QString name() const { return m_name; }

    // Runs the dialog modally and returns the accepted name; empty unless OK was pressed.
    QString ask(const QString& proposed);

    Ui::UserGroupNameDialog* ui = nullptr;

private slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_name;
};
