/*
 * Sets up the copy-direction question: two exclusive check boxes, the first ticked, and two
 * buttons that each set m_result and hide the dialog.
 */
#include "Link_dialog.h"

#include "ui_Link_dialog.h"

Link_dialog::Link_dialog(QWidget* parent) : QDialog(parent), ui(new Ui::Link_dialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->checkBox->setChecked(true);
    ui->checkBox->setAutoExclusive(true);
    ui->checkBox_2->setAutoExclusive(true);
    m_result = -1;
    connect(ui->btn_Yes, &QPushButton::pressed, this, [this] {
        // A ticked first box gives 0, anything else 1.
        m_result = ui->checkBox->isChecked() ? 0 : 1;
        hide();
    });
    connect(ui->btn_No, &QPushButton::pressed, this, [this] {
        m_result = -1;
        hide();
    });
}

Link_dialog::~Link_dialog()
{
    delete ui;
}
