/*
 * Checks that, under a German system locale, the application's number locale makes parsing,
 * formatting and spin-box validation use '.' as the decimal point with no grouping. main sets the
 * locale variables before the application object exists. initTestCase confirms they took effect
 * and then installs the application's number locale, which every later test reads through a
 * default QLocale or a spin box. The data functions feed rows of text, with the expected verdict,
 * to parsing, spinBoxes and wideIntegerBox.
 */
#include "SingletonApplication.h"
#include "frequency_spinbox_control.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QTest>

// The system locale is German (',' as decimal point, '.' grouping); the application's
// numbers must still use '.' and no grouping.
class NumberLocaleTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parsing_data();
    void parsing();
    void formatting();
    void spinBoxes_data();
    void spinBoxes();
    void wideIntegerBox_data();
    void wideIntegerBox();
};

void NumberLocaleTest::initTestCase()
{
    // Stops the run on a machine without the German locale: if the system point were already '.',
    // the later tests would pass without proving anything.
    QCOMPARE(QLocale::system().decimalPoint(), QLatin1Char(','));
    SingletonApplication::useNumberLocale();
}

void NumberLocaleTest::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    QTest::newRow("point") << "1.5" << true << 1.5;
    QTest::newRow("negative") << "-20.5" << true << -20.5;
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("grouped") << "1,234.5" << false << 0.0;
    QTest::newRow("german grouped") << "1.234,5" << false << 0.0;
}

void NumberLocaleTest::parsing()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    bool ok = false;
    // A default-constructed QLocale picks up whatever useNumberLocale installed, not the system
    // locale.
    const double parsed = QLocale().toDouble(text, &ok);
    QCOMPARE(ok, accepted);
    if (accepted)
        QCOMPARE(parsed, value);
}

void NumberLocaleTest::formatting()
{
    // Neither result may carry a group separator, although both numbers are above 1000.
    QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1234.5"));
    QCOMPARE(QLocale().toString(20000), QStringLiteral("20000"));
    QCOMPARE(QString::number(1.5), QStringLiteral("1.5"));
}

void NumberLocaleTest::spinBoxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("point") << "1.5" << true;
    QTest::newRow("comma") << "1,5" << false;
    QTest::newRow("comma, negative") << "-1,5" << false;
}

void NumberLocaleTest::spinBoxes()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    // Below 1000 in magnitude: larger ranges make the spin box drop group separators itself.
    QDoubleSpinBox box;
    box.setRange(-60, 60);
    box.setDecimals(1);
    box.setValue(12.5);
    // The shown text uses the point, so the box formats with the application locale as well as
    // parsing with it.
    QCOMPARE(box.text(), QStringLiteral("12.5"));
    int pos = 0;
    QCOMPARE(box.validate(text, pos) == QValidator::Acceptable, acceptable);
}

void NumberLocaleTest::wideIntegerBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("plain") << "1500" << true;
    QTest::newRow("comma") << "1,5" << false;
    QTest::newRow("grouped") << "1,500" << false;
}

// A frequency box reaches 20000 Hz: the toolkit would read "1,5" there as 15.
void NumberLocaleTest::wideIntegerBox()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    frequency_spinbox_control box;
    // The upper bound of 20000 is what puts grouped input such as "1,500" within the box's range.
    box.setRange(20, 20000);
    int pos = 0;
    QCOMPARE(box.validate(text, pos) == QValidator::Acceptable, acceptable);
}

int main(int argc, char** argv)
{
    // Both variables are set before QApplication is built, so the system locale it reports is
    // German.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    QApplication app(argc, argv);
    NumberLocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_numberlocale.moc"
