#ifndef SINGLETONAPPLICATION_H
#define SINGLETONAPPLICATION_H

#include <QApplication>

#include "SingleInstanceGuard.h"

// The application object. It holds the single-instance lock from construction to
// destruction; a second instance tells the user and reports alreadyRunning().
class SingletonApplication : public QApplication
{
    Q_OBJECT
public:
    SingletonApplication(int& argc, char** argv);

    bool alreadyRunning() const { return m_refused; }

    // Set before the application object exists.
    static void enableHighDpi();
    // Nothing draws with OpenGL, so the X11 platform need not load a GL driver; a user's own
    // choice of GL integration stays. Set before the application object exists.
    static void skipOpenGl();
    // No picture comes in an "@2x" variant: on a scaled screen the toolkit would otherwise look
    // for one on disk for every style sheet rule it builds, even for rules without a picture.
    // Set before the application object exists.
    static void skipDoubleSizePictures();
    // Memory freed by closed dialogs goes back to the system. Set before anything is built.
    static void returnFreedMemory();
    // The window is built in a heap reserved in one step, with far fewer page faults; call
    // before anything is built, and endStartHeap once the window is shown.
    static void reserveStartHeap();
    static void endStartHeap();
    // '.' as decimal point and no group separators, whatever the system locale.
    static void useNumberLocale();
    static void applyStyleSheet(const QString& fileName);

private:
    SingleInstanceGuard m_mutex;
    bool m_refused = false;
};

#endif // SINGLETONAPPLICATION_H
