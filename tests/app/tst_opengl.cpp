/*
 * Checks that SingletonApplication::skipOpenGl sets QT_XCB_GL_INTEGRATION to "none" only when the
 * variable is unset, and leaves any value the user set, even an empty one, as it was. Each data
 * row sets or clears the variable before the call.
 */
#include "SingletonApplication.h"

#include <QTest>

// The X11 platform is told to load no GL integration, unless the user chose one.
class OpenGlTest : public QObject
{
    Q_OBJECT
private slots:
    void userChoiceStays_data();
    void userChoiceStays();
};

void OpenGlTest::userChoiceStays_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("no choice") << false << QByteArray() << QByteArray("none");
    QTest::newRow("glx") << true << QByteArray("xcb_glx") << QByteArray("xcb_glx");
    QTest::newRow("empty: the toolkit's default") << true << QByteArray() << QByteArray();
}

void OpenGlTest::userChoiceStays()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, expected);
    if (set)
        qputenv("QT_XCB_GL_INTEGRATION", chosen);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
    SingletonApplication::skipOpenGl();
    // Checked separately because qgetenv returns an empty array both for an unset variable and for
    // one set to empty.
    QVERIFY(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
    QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), expected);
}

QTEST_GUILESS_MAIN(OpenGlTest)
#include "tst_opengl.moc"
