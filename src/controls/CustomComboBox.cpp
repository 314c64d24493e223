/*
 * Tags each item with the count of items added before it, and reports that tag instead of the row.
 * Example: add A, B and C, then remove A; row 0 is now B and reports 1.
 */
#include "CustomComboBox.h"

CustomComboBox::CustomComboBox(QWidget* parent) : QComboBox(parent)
{
    // The base signal is named explicitly because the class declares its own currentIndexChanged.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CustomComboBox::handleCurrentIndexChanged);
}

void CustomComboBox::addIndexedItem(const QString& text)
{
    addItem(text, m_nextOriginalIndex);
    ++m_nextOriginalIndex;
}

int CustomComboBox::currentOriginalIndex() const
{
    return currentIndex() < 0 ? -1 : currentData(Qt::UserRole).toInt();
}

void CustomComboBox::setCurrentOriginalIndex(int originalIndex)
{
    const int row = findData(originalIndex, Qt::UserRole, Qt::MatchExactly);
    if (row >= 0)
        setCurrentIndex(row);
}

void CustomComboBox::handleCurrentIndexChanged(int index)
{
    if (index >= 0)
        emit currentIndexChanged(itemData(index, Qt::UserRole).toInt());
}
