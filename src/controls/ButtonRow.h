#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;

// Buttons side by side that the keyboard reaches as one Tab stop: the button that had the
// focus last takes it again. Left and Right move along the row, round its ends, Home and End
// go to its first and last button; hidden and disabled buttons are passed by. Space presses
// the button with the focus as a click does. A click gives the focus as before.
class ButtonRow : public QObject
{
    Q_OBJECT

public:
    ButtonRow(const QList<QAbstractButton*>& buttons, QObject* parent);
    template <typename Button>
    ButtonRow(const QList<Button*>& buttons, QObject* parent)
        : ButtonRow(QList<QAbstractButton*>(buttons.cbegin(), buttons.cend()), parent)
    {
    }

    // The row's Tab stop.
    QAbstractButton* current() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool takesFocus(const QAbstractButton* button);
    void makeCurrent(QAbstractButton* button);
    // The button the key leads to from the current one; nullptr for a key the row leaves.
    QAbstractButton* target(int key) const;
    QAbstractButton* firstFrom(int index, int step) const;

    QList<QPointer<QAbstractButton>> m_buttons;
    QPointer<QAbstractButton> m_current;
};
