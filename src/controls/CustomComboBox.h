#pragma once

#include <QComboBox>

// A combo box whose items keep the position they were added at, whatever is removed later.
class CustomComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CustomComboBox(QWidget* parent = nullptr);

    void addIndexedItem(const QString& text);
    // -1 when there is no current item.
    int currentOriginalIndex() const;
    // The first item added at that position becomes current; without one nothing changes.
    void setCurrentOriginalIndex(int originalIndex);

signals:
    void currentIndexChanged(int originalIndex);

public slots:
    void handleCurrentIndexChanged(int index);

private:
    int m_nextOriginalIndex = 0;
};
