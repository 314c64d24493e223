#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

namespace {

// Filled by collectStyleWarnings while the sheet is applied, and cleared right before that.
QStringList g_styleWarnings;

// Installed only around style application. Debug and info messages are dropped, so only warnings
// and critical messages fail the test.
void collectStyleWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_styleWarnings << text;
}

// Returns the resource decoded as UTF-8, or an empty string when it cannot be opened.
QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

class tst_Resources : public QObject
{
    Q_OBJECT

private slots:
    void styleSheetParsesAndApplies();
    void styleSheetPicturesExist();
    void pictureLoads_data();
    void pictureLoads();
    void everyEmbeddedPictureLoads();
    void carViewHasItsSize();
    void iconFontHasEveryGlyph();
    void catalogueLoads_data();
    void catalogueLoads();
    void catalogueTranslates_data();
    void catalogueTranslates();
    void platformConfiguration();
};

void tst_Resources::styleSheetParsesAndApplies()
{
    const QString sheet = readResource(":/qss/m_widget.qss");
    // Empty means the resource is missing or unreadable.
    QVERIFY(!sheet.isEmpty());

    QWidget window;
    window.setObjectName("MainWindow");
    // One checked, checkable button per "type" value, so that selectors on the property and rules
    // for the checked state are both matched and parsed.
    const QStringList types = {
        "che",        "default",        "channel", "press",     "delayche",
        "MuteButton", "normal",         "connect", "max",       "focus",
        "loudness",   "loudness_press", "bg",      "amp_state", "amp_state_press",
        "selected",   "player",         "Link",    "BT"};
    for (const QString& type : types) {
        auto* button = new QPushButton(type, &window);
        button->setProperty("type", type);
        button->setCheckable(true);
        button->setChecked(true);
    }
    // Four buttons share one object name and differ only by imageIndex 1 to 4.
    for (int index = 1; index <= 4; ++index) {
        auto* mode = new QPushButton(&window);
        mode->setObjectName("Player_Mode_Button");
        mode->setProperty("imageIndex", index);
    }
    auto* gain = new QSpinBox(&window);
    gain->setProperty("bgColor", "selected");
    new QSlider(Qt::Horizontal, &window);
    new QSlider(Qt::Vertical, &window);
    new QComboBox(&window);
    new QLabel("CH1", &window);

    // Parse problems are reported only when widgets are polished and painted, so the handler stays
    // installed from setStyleSheet until after grab.
    g_styleWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectStyleWarnings);
    qApp->setStyleSheet(sheet);
    for (QWidget* widget : window.findChildren<QWidget*>())
        widget->ensurePolished();
    window.grab();
    // Restored before QVERIFY2, which returns on failure and would otherwise leave the handler and
    // the sheet in place for later tests.
    qInstallMessageHandler(previous);
    qApp->setStyleSheet(QString());
    QVERIFY2(g_styleWarnings.isEmpty(), qPrintable(g_styleWarnings.join('\n')));
}

void tst_Resources::styleSheetPicturesExist()
{
    const QString sheet = readResource(":/qss/m_widget.qss");
    // Captures the text between "url(" and the next ")". For example "url( :/Picture/a.png )"
    // gives ":/Picture/a.png" after trimming.
    QRegularExpressionMatchIterator it = QRegularExpression(R"(url\(([^)]+)\))").globalMatch(sheet);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next().captured(1).trimmed();
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        ++count;
    }
    // Without this, a sheet with no url() at all would pass the loop vacuously.
    QVERIFY(count > 0);
}

void tst_Resources::pictureLoads_data()
{
    QTest::addColumn<QString>("path");
    const QStringList names = {
        "toplogo.png",
        "logo.ico",
        "about.png",
        "file.png",
        "file2.png",
        "car/carMax.png",
        "Slider/H/MainVolSlider_Normal.png",
        "Slider/H/MainVolSlider_Focus.png",
        "PushButton/CH_Hover.png",
        "PushButton/CH_Focu.png",
    };
    // The row is named by the relative name, and its value gets the ":/Picture/" prefix.
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << ":/Picture/" + name;
    const QStringList speakers = {"L_Hi",  "R_Hi",  "L_Cen",  "R_Cen",
                                  "L_SUB", "R_SUB", "Cen_Hi", "Cen_Cen"};
    // Each speaker in both looks: "L_Hi" yields L_Hi_Nor.png and L_Hi_SEL.png, 16 rows in all.
    for (const QString& speaker : speakers) {
        for (const char* look : {"_Nor.png", "_SEL.png"})
            QTest::newRow(qPrintable(speaker + look)) << ":/Picture/car/trumpet/" + speaker + look;
    }
    for (const char* name : {"SUB_NOR.png", "SUB_SEL.png", "L_Full_Normal.png", "L_Full_Focus.png",
                             "R_Full_Normal.png", "R_Full_Focus.png"})
        QTest::newRow(name) << ":/Picture/car/trumpet/" + QString(name);
    // The music browser names its icons without the leading slash.
    QTest::newRow("relative folder icon") << ":Picture/file.png";
}

void tst_Resources::pictureLoads()
{
    QFETCH(QString, path);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY(image.width() > 0 && image.height() > 0);
}

void tst_Resources::everyEmbeddedPictureLoads()
{
    int count = 0;
    // Recurses into every subfolder, taking only .png and .ico files.
    QDirIterator it(":/Picture", {"*.png", "*.ico"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        ++count;
    }
    // A floor, not an exact count: it catches an iterator that finds nothing under a wrong root.
    QVERIFY(count >= 30);
}

void tst_Resources::carViewHasItsSize()
{
    QCOMPARE(QImage(":/Picture/car/carMax.png").size(), QSize(207, 403));
}

void tst_Resources::iconFontHasEveryGlyph()
{
    // Returns -1 when the data is not a usable font.
    const int id = QFontDatabase::addApplicationFont(":/Picture/iconFont.ttf");
    QVERIFY(id >= 0);
    QVERIFY(!QFontDatabase::applicationFontFamilies(id).isEmpty());

    QFile file(":/Picture/iconFont.ttf");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Loads the bytes directly at 18 pixels, so the glyph lookup does not depend on matching a
    // family name.
    const QRawFont font(file.readAll(), 18);
    QVERIFY(font.isValid());
    // Private-use code points. Each must map to exactly one glyph with a non-empty outline, and a
    // failure prints the code in hex.
    for (const char16_t code : {0xE600, 0xE747, 0xE61A, 0xE7CB, 0xE6BC}) {
        QVERIFY2(font.supportsCharacter(QChar(code)), qPrintable(QString::number(code, 16)));
        const QVector<quint32> glyphs = font.glyphIndexesForString(QString(QChar(code)));
        QCOMPARE(glyphs.size(), 1);
        QVERIFY(!font.pathForGlyph(glyphs.first()).isEmpty());
    }
}

void tst_Resources::catalogueLoads_data()
{
    QTest::addColumn<QString>("path");
    // The ":name" form without a slash resolves from the resource root, like ":/name".
    QTest::newRow("Simplified Chinese") << ":translations/zh_CN.qm";
    QTest::newRow("Traditional Chinese") << ":translations/zh_TW.qm";
    QTest::newRow("English") << ":translations/EN.qm";
}

void tst_Resources::catalogueLoads()
{
    QFETCH(QString, path);
    QTranslator translator;
    // False when the file is missing or is not a valid catalogue.
    QVERIFY(translator.load(path));
}

void tst_Resources::catalogueTranslates_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const QString en = ":translations/EN.qm";
    const QString tw = ":translations/zh_TW.qm";
    const QString cn = ":translations/zh_CN.qm";
    // The context defaults to "QObject". The dialog titles pass "m_widget" instead.
    const auto add = [](const char* name, const QString& path, const char* source,
                        const char* expected, const char* context = "QObject") {
        QTest::newRow(name) << path << context << source << expected;
    };
    add("en rear-left full", en, "后左全频", "RL-Full");
    add("en slope off", en, "关闭", "OFF");
    add("en Linkwitz-Riley", en, "宁克锐", "Link_Ril");
    // The catalogue gives back the source text unchanged.
    add("en OTG as stored", en, "OTG", "OTG");
    add("en empty type", en, "空", "Empty");
    add("en low-level input", en, "低电平左", "RCA-L");
    add("en high-level input 12", en, "高电平12", "Hi Level12");
    add("tw firmware update", tw, "固件更新", "韌體更新");
    add("tw boot source", tw, "开机默认音源", "開機預設音源");
    add("tw custom source", tw, "自定义音源", "自訂音源");
    add("tw advanced", tw, "高级", "進階");
    add("tw rear-left tweeter", tw, "后左高频", "後左高頻");
    // The group dialogs' titles, English in the sources.
    add("cn load title", cn, "Source Load", "音效调用", "m_widget");
    add("tw save title", tw, "Source Save", "音效儲存", "m_widget");
    add("en load title", en, "Source Load", "Source Load", "m_widget");
}

void tst_Resources::catalogueTranslates()
{
    QFETCH(QString, path);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    QVERIFY(translator.load(path));
    // translate takes C strings: the context is converted as Latin-1 and the source as UTF-8,
    // because the sources are Chinese. A missing entry gives an empty string, which fails the
    // comparison.
    QCOMPARE(translator.translate(context.toLatin1().constData(), source.toUtf8().constData()),
             expected);
}

void tst_Resources::platformConfiguration()
{
    QVERIFY(QFile::exists(":/qt/etc/qt.conf"));
    const QSettings conf(":/qt/etc/qt.conf", QSettings::IniFormat);
    // Read in INI format straight from the resource: group "Platforms", key "WindowsArguments".
    QCOMPARE(conf.value("Platforms/WindowsArguments").toString(), QString("dpiawareness=2"));
}

QTEST_MAIN(tst_Resources)
#include "tst_resources.moc"
