#include "StyleSheetCache.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

namespace StyleSheetCache {
namespace {

void forget(QWidget* part)
{
    if (part == nullptr || !part->styleSheet().isEmpty())
        return;
    // Taking a style sheet of its own and giving it back drops what was cached for the part.
    part->setStyleSheet(QStringLiteral(" "));
    part->setStyleSheet(QString());
}

} // namespace

void forgetParts(QWidget* window)
{
    for (QAbstractSpinBox* box : window->findChildren<QAbstractSpinBox*>())
        forget(box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly));
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        forget(box->lineEdit());
        forget(box->view()->parentWidget());
    }
}

} // namespace StyleSheetCache
