#ifndef MAINWINDOWMANAGER_H
#define MAINWINDOWMANAGER_H

#include <QObject>

class QLocale;
class QTranslator;
class m_widget;

// Owns the translator and the one main window; rebuilds the window in another language.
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

    m_widget* m_mainWindow = nullptr;
    QTranslator* m_translator = nullptr;
};

#endif // MAINWINDOWMANAGER_H
