#include "about_dialog.h"

#include "MessageModel.h"
#include "ui_about_dialog.h"

about_dialog::about_dialog(MessageModel* model, QWidget* parent)
    : QDialog(parent), ui(new Ui::about_dialog), m_model(model)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("关于"));
    ui->label_5->setText(QStringLiteral("DSP-X7Tune") + QStringLiteral("-PC-V1.0.3"));
    // The device's text is shown as it is, never as rich text, up to its first NUL.
    const QString version = m_model->m_mcuVersion;
    ui->label_6->setTextFormat(Qt::PlainText);
    ui->label_6->setText(version.left(version.indexOf(QChar(0))));
}

about_dialog::~about_dialog()
{
    delete ui;
}
