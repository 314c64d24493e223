#ifndef DIALOGSCREENFIT_H
#define DIALOGSCREENFIT_H

#include <QObject>
#include <QSize>

// Watches the application's dialogs: one larger than the available area of its screen is
// made smaller when it is shown, down to what its form needs, so that the toolkit then
// places it wholly on the screen. The main window's minimum follows the same screen.
class DialogScreenFit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The size a dialog of size, whose form needs needed, takes in an available area, the
    // frame of the window manager around it.
    static QSize FittedSize(const QSize& size, const QSize& needed, const QSize& available,
                            const QSize& frame);
    // The main window's minimum in an available area: its form's, where the area holds it;
    // else the area's, and the window's body scrolls for the rest.
    static QSize WindowMinimum(const QSize& formMinimum, const QSize& available);

    // Room a window manager's title bar and borders take, while a dialog has none yet.
    static constexpr int kFrameWidth = 16;
    static constexpr int kFrameHeight = 40;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#endif // DIALOGSCREENFIT_H
