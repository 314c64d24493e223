#ifndef MAINWINDOWMANAGER_H
#define MAINWINDOWMANAGER_H

#include "DialogScreenFit.h"
#include "WheelFocus.h"

#include <QObject>

class QLocale;
class QString;
class QTranslator;
class m_widget;

// Owns the translators (the application's and the toolkit's own, for its dialogs and
// buttons) and the one main window; rebuilds the window in another language. Keeps every
// dialog within its screen, and lets the wheel edit only the control that has the focus.
class MainWindowManager : public QObject
{
    Q_OBJECT
public:
    explicit MainWindowManager(QObject* parent = nullptr);
    ~MainWindowManager() override;

    void centerWindow();
    m_widget* mainWindow() const { return m_mainWindow; }

    // 1 Simplified Chinese, 2 Traditional Chinese, 3 English.
    static int languageFromLocale(const QLocale& locale);
    // The stored "Language" value, or when it is below 1 the one of the system locale.
    static int chooseLanguage(int stored, const QLocale& system);

public slots:
    void switchLanguage(int index, bool state = false);
    void showMainWindow();

private:
    void createMainWindow(int language);
    void installTranslator(int index);
    static bool loadToolkitCatalogue(QTranslator* translator, const QString& name);

    m_widget* m_mainWindow = nullptr;
    QTranslator* m_translator = nullptr;
    QTranslator* m_toolkitTranslator = nullptr;
    DialogScreenFit m_dialogFit;
    WheelFocus m_wheelFocus;
};

#endif // MAINWINDOWMANAGER_H
