/*
 * Opens two of the application's dialogs under a fixed font and the application style sheet. It
 * checks that chosen labels have room for their text and that the about picture fits its label.
 * cutLabels returns one readable line per shortfall, which a failing check prints. The about test
 * runs once per translation catalogue, and cleanup removes the translator after each row.
 */
#include "MessageModel.h"
#include "SingletonApplication.h"
#include "about_dialog.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "delay_group_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

namespace {
// Labels of the dialog whose text is wider than the room their style leaves for it.
QStringList cutLabels(const QWidget* dialog, const QString& namePattern)
{
    QStringList cut;
    const QRegularExpression pattern(namePattern);
    // Matches object names against the pattern anywhere in the dialog's tree. A label needing 40
    // px in a contents width of 35 adds ch10_label "CH10": 35 px for 40.
    for (const QLabel* label : dialog->findChildren<QLabel*>(pattern)) {
        // Measured in the label's own font as one line of text, so font rules from the style sheet
        // count.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        const int room = label->contentsRect().width();
        if (needed > room)
            cut << QStringLiteral("%1 \"%2\": %3 px for %4")
                       .arg(label->objectName(), label->text())
                       .arg(room)
                       .arg(needed);
    }
    return cut;
}
} // namespace

// Dialog texts and pictures keep the room they need, with the application style sheet and
// the desktop's default font, in every interface language.
class tst_DialogTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void delayGroupChannelLabels();
    void aboutPictureAndTexts_data();
    void aboutPictureAndTexts();

private:
    MessageModel m_model{QStringLiteral("DSP-ZQV-12-V1.0.")};
    QTranslator m_translator;
};

void tst_DialogTexts::initTestCase()
{
    // Set before any dialog exists, so every label measured starts from Sans Serif at 9 points.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    SingletonApplication::applyStyleSheet(QStringLiteral(":/qss/m_widget.qss"));
    m_model.LoadDefaultData();
}

void tst_DialogTexts::cleanup()
{
    QCoreApplication::removeTranslator(&m_translator);
}

// "CH10".."CH12" stand in labels of a fixed 35 px.
void tst_DialogTexts::delayGroupChannelLabels()
{
    QMap<int, int> types;
    QMap<int, int> groups;
    for (int channel = 0; channel < 12; ++channel) {
        types[channel] = 0;
        groups[channel] = -1;
    }
    QList<QPushButton*> mutes;
    QList<delay_DoubleSpinBox_control*> delays;
    QList<channel_volume_DoubleSpinBox_control*> levels;
    QFont iconFont;
    delay_group_dialog dialog(types, mutes, delays, levels, {}, iconFont, groups, &m_model);
    // The dialog lives on the stack, so it must not delete itself when closed.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Only names that are exactly ch, digits, then _label match, such as ch12_label.
    const QStringList cut = cutLabels(&dialog, QStringLiteral("^ch\\d+_label$"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

void tst_DialogTexts::aboutPictureAndTexts_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("Simplified Chinese") << QStringLiteral(":translations/zh_CN.qm");
    QTest::newRow("Traditional Chinese") << QStringLiteral(":translations/zh_TW.qm");
    QTest::newRow("English") << QStringLiteral(":translations/EN.qm");
}

// The picture is shown whole beside the version lines, which are not cut.
void tst_DialogTexts::aboutPictureAndTexts()
{
    QFETCH(QString, catalogue);
    // Installed before the dialog is created, so its texts are built in that language.
    QVERIFY(m_translator.load(catalogue));
    QCoreApplication::installTranslator(&m_translator);

    auto* dialog = new about_dialog(&m_model);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // The picture's own size is the minimum room: the widget named "label" must be at least as
    // wide and as tall.
    const QSize picture = QPixmap(QStringLiteral(":/Picture/about.png")).size();
    const QLabel* pictureLabel = dialog->findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(pictureLabel != nullptr);
    QVERIFY2(pictureLabel->width() >= picture.width() && pictureLabel->height() >= picture.height(),
             qPrintable(QStringLiteral("%1 x %2 for a picture of %3 x %4")
                            .arg(pictureLabel->width())
                            .arg(pictureLabel->height())
                            .arg(picture.width())
                            .arg(picture.height())));
    // Only label_2, label_3, label_5 and label_6 are checked for cut text.
    const QStringList cut = cutLabels(dialog, QStringLiteral("^label_[2356]$"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
    dialog->close();
}

QTEST_MAIN(tst_DialogTexts)
#include "tst_dialogtexts.moc"
