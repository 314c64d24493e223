#include "DialogSizing.h"

#include <QDialog>

void FixSizeToContents(QDialog* dialog)
{
    // The style sheet's paddings are part of what the contents need.
    dialog->ensurePolished();
    dialog->setFixedSize(dialog->size().expandedTo(dialog->sizeHint()));
}
