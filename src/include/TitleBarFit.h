#ifndef TITLEBARFIT_H
#define TITLEBARFIT_H

#include <QList>
#include <QObject>

class QBoxLayout;
class QWidget;

// Keeps a title bar's buttons on screen: where the title bar is narrower than its controls
// need, the buttons move into the caption row beside the window buttons, and back when there
// is room again. The buttons keep their place in the focus chain.
class TitleBarFit : public QObject
{
    Q_OBJECT
public:
    // The buttons, in their order, end titleRow; in captionRow they go before beforeInCaption.
    TitleBarFit(QBoxLayout* titleRow, QBoxLayout* captionRow, QWidget* beforeInCaption,
                const QList<QWidget*>& buttons, QObject* parent = nullptr);

    bool inCaptionRow() const { return m_inCaptionRow; }
    // Width the title bar needs to hold every button itself.
    int fullWidth() const;
    // Puts the buttons where a title bar of this width has room for them.
    void fit(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveTo(QBoxLayout* row, int index);

    QBoxLayout* m_titleRow;
    QBoxLayout* m_captionRow;
    QWidget* m_beforeInCaption;
    QList<QWidget*> m_buttons;
    int m_titleIndex = 0;
    bool m_inCaptionRow = false;
};

#endif // TITLEBARFIT_H
