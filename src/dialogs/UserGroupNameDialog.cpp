/*
 * Collects one group name per modal run. ask clears m_name, seeds the edit with a proposal, runs
 * exec, and returns what the OK slot stored. Both buttons end the run by hiding the dialog.
 */
#include "UserGroupNameDialog.h"

#include "ui_UserGroupNameDialog.h"

#include <QRegularExpressionValidator>

UserGroupNameDialog::UserGroupNameDialog(QWidget* parent)
    : QDialog(parent), ui(new Ui::UserGroupNameDialog)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The validator accepts one to six letters, digits or Han characters: "ab中3" passes, while
    // seven characters or a space do not.
    ui->lineEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-zA-Z0-9\\p{Han}]{1,6}")), ui->lineEdit));
    ui->lineEdit->setFocus();
    ui->pushButtonOk->setDefault(true);
}

UserGroupNameDialog::~UserGroupNameDialog()
{
    delete ui;
}

void UserGroupNameDialog::setName(const QString& text)
{
    ui->lineEdit->setText(text);
}

QString UserGroupNameDialog::ask(const QString& proposed)
{
    m_name.clear();
    setName(proposed);
    exec();
    return m_name;
}

void UserGroupNameDialog::on_pushButtonOk_clicked()
{
    m_name = ui->lineEdit->text();
    // Hiding the modal dialog ends the exec loop that ask is waiting in.
    hide();
}

void UserGroupNameDialog::on_pushButtonCancel_clicked()
{
    ui->lineEdit->clear();
    m_name.clear();
    hide();
}

void UserGroupNameDialog::showEvent(QShowEvent* event)
{
    ui->lineEdit->setFocus();
    QDialog::showEvent(event);
}
