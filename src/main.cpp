/*
 * Starts the application in a fixed order. Memory and rendering settings that must precede the
 * application object come first, and a second running copy exits with status 1. Locale, style
 * sheet and, in emulator builds, the emulated device follow. The main window is shown before the
 * start-up heap setting ends and the event loop runs, and StageLog marks each stage.
 */
#include "MainWindowManager.h"
#include "SingletonApplication.h"
#include "StageLog.h"

#ifdef DSP_EMULATED_DEVICE
#include "EmulatedDesk.h"
#endif

int main(int argc, char* argv[])
{
    StageLog::mark("main");
    SingletonApplication::enableHighDpi();
    SingletonApplication::skipOpenGl();
    SingletonApplication::skipDoubleSizePictures();
    SingletonApplication::returnFreedMemory();
    SingletonApplication::reserveStartHeap();
    SingletonApplication app(argc, argv);
    if (app.alreadyRunning())
        return 1;
    StageLog::mark("toolkit");
    SingletonApplication::useNumberLocale();
    SingletonApplication::applyStyleSheet(QStringLiteral(":/qss/m_widget.qss"));
    StageLog::mark("style sheet");
#ifdef DSP_EMULATED_DEVICE
    EmulatedDesk::prepare();
    StageLog::mark("emulated processor");
#endif
    MainWindowManager manager;
    manager.showMainWindow();
    SingletonApplication::endStartHeap();
    return app.exec();
}
