/*
 * A fixed-size dialog with a line edit that takes at most six digits, plus cancel and confirm
 * buttons. It clears the entry whenever it hides, so no code is kept from one showing to the next.
 * Code that uses it reads the entry with takeEntry and finishes with acceptEntry, which disables
 * confirm until the next show.
 */
#include "CodeEntryDialog.h"

#include "ui_encryption_dialog.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

CodeEntryDialog::CodeEntryDialog(QWidget* parent) : QDialog(parent), ui(new Ui::encryption_dialog)
{
    ui->setupUi(this);
    setFixedSize(size());
    ui->lineEdit->setFocus();
    ui->pushButton_2->setDefault(true);
    ui->lineEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{6}")), ui->lineEdit));
    // Connected to pressed rather than clicked, so cancel acts as soon as the button is pressed.
    connect(ui->pushButton, &QPushButton::pressed, this, &CodeEntryDialog::onCancelPressed);
}

CodeEntryDialog::~CodeEntryDialog()
{
    delete ui;
}

void CodeEntryDialog::onCancelPressed()
{
    ui->lineEdit->clear();
    hide();
}

void CodeEntryDialog::showEvent(QShowEvent* event)
{
    ui->lineEdit->setFocus();
    QDialog::showEvent(event);
    // Enabled again after the base show, which undoes the disable done by acceptEntry.
    ui->pushButton_2->setEnabled(true);
}

void CodeEntryDialog::hideEvent(QHideEvent* event)
{
    ui->lineEdit->clear();
    QDialog::hideEvent(event);
}

QString CodeEntryDialog::takeEntry()
{
    const QString text = ui->lineEdit->text();
    ui->lineEdit->clear();
    return text;
}

void CodeEntryDialog::acceptEntry(const QString& text)
{
    ui->pushButton_2->setEnabled(false);
    emit sig_ClickOk(text);
    hide();
}

void CodeEntryDialog::showHint(const QString& title, const QString& text)
{
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}
