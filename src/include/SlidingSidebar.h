#pragma once

#include <QWidget>

class MessageModel;
class QPropertyAnimation;
class VirtualFileBrowser;

// A 300-pixel panel that slides in from the right edge of the main window over the body
// above the channel strips, and holds the music browser.
class SlidingSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PanelWidth = 300;
    static constexpr int SlideMs = 500;

    SlidingSidebar(QWidget* mainWidget, QWidget* topWidget, MessageModel* model, QFont* iconFont,
                   QWidget* parent = nullptr);

    // The part of the body in view that the strips leave free, in the main window's
    // coordinates.
    void updatePanelGeometry();
    bool isShown() const { return m_shown; }
    int panelHeight() const { return m_panelHeight; }
    int panelTop() const { return m_panelTop; }

    VirtualFileBrowser* m_browser = nullptr;
    QPropertyAnimation* m_animation = nullptr;

public slots:
    void toggle();
    void slideIn();
    void slideOut();
    int getOffset();

private:
    int maximisedMargin() const;
    void slide(int fromX, int toX);

    QWidget* m_mainWidget = nullptr;
    QWidget* m_topWidget = nullptr;
    MessageModel* m_model = nullptr;
    int m_edgeMargin = 20;
    bool m_shown = false;
    int m_panelHeight = 100;
    int m_panelTop = 0;
};
