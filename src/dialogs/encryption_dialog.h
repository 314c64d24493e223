#pragma once

#include "CodeEntryDialog.h"

// The lock number entry of the main window. It only checks the length; the window compares.
class encryption_dialog : public CodeEntryDialog
{
    Q_OBJECT

public:
    explicit encryption_dialog(QWidget* parent = nullptr);

    // A new run: the entry takes digits, under its own title.
    void startEntry(const QString& title);
    // The run ends early: the digits typed are dropped, nothing more is taken and the title
    // tells why. "取消", Escape and the close button still close it.
    void stopEntry(const QString& title);

public slots:
    void checkPasswordLength();
};
