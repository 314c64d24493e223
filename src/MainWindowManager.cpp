/*
 * Owns the main window and the two installed translators, and rebuilds the window when its
 * language changes. At start it picks a language index from the stored setting or the system
 * locale. It installs the catalogues before any window exists, then creates the window. A later
 * language request from the window reinstalls the catalogues, stores the index and swaps in a new
 * window. Indices 1 to 3 select the rows of Catalogues in order, and StageLog marks the time each
 * step takes.
 */
#include "MainWindowManager.h"

#include "StageLog.h"
#include "m_widget.h"

#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QTranslator>

namespace {
struct Catalogue
{
    const char* file;
    const char* name;
    // The toolkit's own catalogue of the language, for its file dialogs and buttons.
    const char* toolkit;
};

const Catalogue Catalogues[] = {
    {":translations/zh_CN.qm", "zh_CN", "qtbase_zh_CN"},
    {":translations/zh_TW.qm", "zh_TW", "qtbase_zh_TW"},
    {":translations/EN.qm", "EN", "qtbase_en"},
};

const char* const Organisation = "QMZ";
const char* const Application = "DSP-X7Tune1";
const char* const LanguageKey = "Language";

int storedLanguage()
{
    return QSettings(QLatin1String(Organisation), QLatin1String(Application))
        .value(QLatin1String(LanguageKey))
        .toInt();
}

void storeLanguage(int index)
{
    QSettings(QLatin1String(Organisation), QLatin1String(Application))
        .setValue(QLatin1String(LanguageKey), index);
}
} // namespace

MainWindowManager::MainWindowManager(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(&m_dialogFit);
    QCoreApplication::instance()->installEventFilter(&m_wheelFocus);
    const int language = chooseLanguage(storedLanguage(), QLocale::system());
    // true only installs and stores the catalogues, because there is no window yet to replace.
    switchLanguage(language, true);
    StageLog::mark("catalogue");
    createMainWindow(language);
    QCoreApplication::processEvents();
    StageLog::mark("pending events");
}

MainWindowManager::~MainWindowManager()
{
    qDebug() << " MainWindowManager::~MainWindowManager()";
    delete m_translator;
    delete m_toolkitTranslator;
    delete m_mainWindow;
}

int MainWindowManager::languageFromLocale(const QLocale& locale)
{
    // Any language but Chinese maps to 3, the EN row. Chinese in the traditional script, or from
    // Hong Kong, Macau or Taiwan, maps to 2; other Chinese maps to 1.
    if (locale.language() != QLocale::Chinese)
        return 3;
    if (locale.script() == QLocale::TraditionalHanScript)
        return 2;
    switch (locale.country()) {
    case QLocale::HongKong:
    case QLocale::Macau:
    case QLocale::Taiwan:
        return 2;
    default:
        return 1;
    }
}

int MainWindowManager::chooseLanguage(int stored, const QLocale& system)
{
    // A stored 1 or above wins, even past 3, where installTranslator installs no catalogue. A
    // missing key reads as 0, so the locale decides. Example: nothing stored on a Hong Kong
    // Chinese system gives 2, the zh_TW row.
    return stored >= 1 ? stored : languageFromLocale(system);
}

void MainWindowManager::switchLanguage(int index, bool state)
{
    installTranslator(index);
    storeLanguage(index);
    if (state)
        return;
    StageLog::mark("catalogue");

    m_widget* old = m_mainWindow;
    // The old window closes before the new one shows: that moment must not quit.
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Cut first, so that nothing the closing window emits can start another switch.
    disconnect(old, &m_widget::sig_switchLanguage, nullptr, nullptr);
    // Qt deletes the old window once it has closed. m_mainWindow is then pointed at the new
    // window, which the destructor deletes.
    old->setAttribute(Qt::WA_DeleteOnClose);
    old->close();
    StageLog::mark("old window closed");
    createMainWindow(index);
    showMainWindow();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
}

void MainWindowManager::showMainWindow()
{
    m_mainWindow->show();
    StageLog::mark("first layout");
    m_mainWindow->startModel();
    StageLog::mark("link start");
    QCoreApplication::processEvents();
    StageLog::mark("first paint");
    centerWindow();
}

void MainWindowManager::centerWindow()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect screenGeometry = screen->geometry();
    const QPoint centre((screenGeometry.left() + screenGeometry.right()) / 2,
                        (screenGeometry.top() + screenGeometry.bottom()) / 2);
    // The top-left goes 600 left of and 400 above the screen centre. Example: a screen from 0 to
    // 1919 by 0 to 1079 gives centre (959, 539) and top-left (359, 139).
    const QPoint topLeft(centre.x() - 600, centre.y() - 400);
    qDebug() << "window" << m_mainWindow->geometry() << "screen" << screenGeometry << "centre"
             << centre << "move to" << topLeft;
    m_mainWindow->moveWithinScreen(topLeft);
}

void MainWindowManager::createMainWindow(int language)
{
    m_mainWindow = new m_widget(language, nullptr);
    connect(m_mainWindow, &m_widget::sig_switchLanguage, this,
            [this](int index) { switchLanguage(index); });
}

void MainWindowManager::installTranslator(int index)
{
    // Both translators are removed and replaced on every call, so afterwards the members are never
    // null. An index out of range leaves both new translators empty and uninstalled.
    for (QTranslator* translator : {m_translator, m_toolkitTranslator})
        QCoreApplication::removeTranslator(translator);
    delete m_translator;
    delete m_toolkitTranslator;
    m_translator = new QTranslator;
    m_toolkitTranslator = new QTranslator;
    if (index < 1 || index > 3)
        return;
    const Catalogue& catalogue = Catalogues[index - 1];
    if (m_translator->load(QLatin1String(catalogue.file)))
        QCoreApplication::installTranslator(m_translator);
    else
        qWarning() << "Failed to load translation file for" << catalogue.name;
    // The two loads are independent: a missing application catalogue still lets the toolkit
    // catalogue be installed.
    if (loadToolkitCatalogue(m_toolkitTranslator, QLatin1String(catalogue.toolkit)))
        QCoreApplication::installTranslator(m_toolkitTranslator);
    else
        qWarning() << "no toolkit translation" << catalogue.toolkit;
}

// Beside the program (a deployed copy), else where the toolkit keeps its catalogues.
bool MainWindowManager::loadToolkitCatalogue(QTranslator* translator, const QString& name)
{
    const QString folders[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QLibraryInfo::location(QLibraryInfo::TranslationsPath),
    };
    // The first folder whose load succeeds wins.
    for (const QString& folder : folders) {
        if (translator->load(name, folder))
            return true;
    }
    return false;
}
