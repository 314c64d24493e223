/*
 * Lock number entry on top of CodeEntryDialog: the second button takes the typed text, shows a
 * hint under six characters and otherwise accepts it. startEntry and stopEntry switch whether the
 * contents take input and set the title.
 */
#include "encryption_dialog.h"

#include "DeviceAccess.h"
#include "ui_encryption_dialog.h"

encryption_dialog::encryption_dialog(QWidget* parent) : CodeEntryDialog(parent)
{
    setObjectName(QStringLiteral("encryption_dialog"));
    setWindowTitle(QStringLiteral("encryption_dialog"));
    connect(ui->pushButton_2, &QPushButton::pressed, this, &encryption_dialog::checkPasswordLength);
}

void encryption_dialog::startEntry(const QString& title)
{
    DeviceAccess::setContentsTakeInput(this, true);
    setWindowTitle(title);
}

void encryption_dialog::stopEntry(const QString& title)
{
    DeviceAccess::setContentsTakeInput(this, false);
    ui->lineEdit->clear();
    ui->pushButton->setEnabled(true);
    if (isVisible())
        ui->pushButton->setFocus();
    setWindowTitle(title);
}

void encryption_dialog::checkPasswordLength()
{
    const QString text = takeEntry();
    // Six or more characters pass, so longer entries are accepted too.
    if (text.size() < 6) {
        showHint(tr("提示"), tr("请输入6位密码！"));
        return;
    }
    acceptEntry(text);
}
