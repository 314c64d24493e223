#pragma once

#include <QDialog>

namespace Ui {
class Link_dialog;
}

// Asks which side of the linked channel pairs is copied onto the other.
class Link_dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Link_dialog(QWidget* parent = nullptr);
    ~Link_dialog() override;

    // -1 no choice, 0 copy from left to right, 1 copy from right to left.
    int m_result = -1;

    Ui::Link_dialog* ui = nullptr;
};
