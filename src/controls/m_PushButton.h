#pragma once

#include <QPushButton>

// The EQ bypass button: checked means the EQ is active. A click that would toggle it asks
// first; a declined question leaves the button as it was and emits nothing.
class m_PushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit m_PushButton(QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
    bool event(QEvent* event) override;

private:
    void holdClickSignals();
    void releaseClickSignals();

    bool m_holdingSignals = false;
    int m_eventDepth = 0;
    int m_holdDepth = -1;
};
