#pragma once

class QDialog;

// Fixes the dialog's size to its form's, or larger where the texts of the interface language
// need more; called once the dialog's texts and fonts are set.
void FixSizeToContents(QDialog* dialog);
