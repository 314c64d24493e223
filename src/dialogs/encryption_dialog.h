#pragma once

#include "CodeEntryDialog.h"

// The lock number entry of the main window. It only checks the length; the window compares.
class encryption_dialog : public CodeEntryDialog
{
    Q_OBJECT

public:
    explicit encryption_dialog(QWidget* parent = nullptr);

public slots:
    void checkPasswordLength();
};
