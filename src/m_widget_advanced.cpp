#include "m_widget.h"

#include "advanced_dialog.h"

#include <QPointer>

void m_widget::OpenAdvanced()
{
    QPointer<advanced_dialog> dialog = new advanced_dialog(m_largeFont, m_smallFont, m_model, this);
    dialog->setWindowTitle(tr("高级"));
    ExecDeviceDialog(dialog);
    // Closing deletes it; a rejected run only hides it.
    if (dialog != nullptr)
        dialog->deleteLater();
}
