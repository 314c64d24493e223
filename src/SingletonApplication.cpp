/*
 * Wraps the application object with a named lock that one running instance holds, plus static
 * start-up settings. When the lock cannot be taken, the constructor sets m_refused and shows an
 * error box. The other methods set process-wide attributes, environment variables, the default
 * locale, heap helpers and the style sheet.
 */
#include "SingletonApplication.h"

#include "HeapRelease.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QMessageBox>

SingletonApplication::SingletonApplication(int& argc, char** argv)
    : QApplication(argc, argv), m_mutex(QStringLiteral("DSP_X5TuneAppMutex"))
{
    if (m_mutex.tryAcquire())
        return;
    m_refused = true;
    QMessageBox::critical(nullptr, tr("错误"), tr("该应用程序已在运行。"), QMessageBox::Ok);
}

// Qt reads these attributes when the application object is created, so they take effect only if
// this is called before that.
void SingletonApplication::enableHighDpi()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void SingletonApplication::skipOpenGl()
{
    // Set only when unset, so a value already given in the environment still wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

void SingletonApplication::skipDoubleSizePictures()
{
    if (!qEnvironmentVariableIsSet("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING"))
        qputenv("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING", "1");
}

void SingletonApplication::returnFreedMemory()
{
    ReturnFreedMemoryToSystem();
}

void SingletonApplication::reserveStartHeap()
{
    ReserveStartHeap();
}

void SingletonApplication::endStartHeap()
{
    EndStartHeap();
}

void SingletonApplication::useNumberLocale()
{
    QLocale locale(QLocale::English, QLocale::Indonesia);
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
    qDebug() << "Locale for English - Indonesia:" << locale.name();
    qDebug() << "Current locale:" << QLocale().name();
}

void SingletonApplication::applyStyleSheet(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "style sheet not found:" << fileName;
        return;
    }
    QByteArray text = file.readAll();
    // The text ends at the first zero byte, if there is one, so nothing past it reaches the style
    // sheet.
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    qApp->setStyleSheet(QString::fromUtf8(text));
}
