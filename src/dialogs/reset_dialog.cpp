#include "reset_dialog.h"

#include "ui_reset_dialog.h"

// The signals go out while the dialog is still open, so the receiver runs first.
reset_dialog::reset_dialog(QWidget* parent) : QDialog(parent), ui(new Ui::reset_dialog)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->pushButton, &QPushButton::pressed, this, [this] {
        emit sig_channelTypeDefault();
        close();
    });
    connect(ui->pushButton_2, &QPushButton::pressed, this, [this] {
        emit sig_clearChannelType();
        close();
    });
    connect(ui->pushButton_3, &QPushButton::pressed, this, &QDialog::close);
}

reset_dialog::~reset_dialog()
{
    delete ui;
}
