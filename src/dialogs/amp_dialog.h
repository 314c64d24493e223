#pragma once

#include "CodeEntryDialog.h"

// Asks for the amplifier switch code before the built-in amplifier is switched.
class amp_dialog : public CodeEntryDialog
{
    Q_OBJECT

public:
    explicit amp_dialog(QWidget* parent = nullptr);

public slots:
    void checkPassword();
};
