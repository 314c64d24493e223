#include "EmulatedProcessor.h"
#include "MainWindowManager.h"
#include "ScrollingLabel.h"
#include "SingletonApplication.h"
#include "m_widget.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {
QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    const QWidget* parent = widget->parentWidget();
    return parent != nullptr && !parent->isWindow() ? parent->objectName() + '/' + name : name;
}

int textWidth(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

QStyleOptionButton buttonOption(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (auto* push = qobject_cast<const QPushButton*>(button); push && push->menu())
        option.features |= QStyleOptionButton::HasMenu;
    return option;
}

// Width the style leaves for a widget's text, or -1 where the widget shows no plain text.
int roomForText(const QWidget* widget, QString* text)
{
    QStyle* style = widget->style();
    if (auto* radio = qobject_cast<const QRadioButton*>(widget)) {
        *text = radio->text();
        const QStyleOptionButton option = buttonOption(radio);
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
    }
    if (auto* check = qobject_cast<const QCheckBox*>(widget)) {
        *text = check->text();
        const QStyleOptionButton option = buttonOption(check);
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
    }
    if (auto* push = qobject_cast<const QPushButton*>(widget)) {
        *text = push->text();
        const QStyleOptionButton option = buttonOption(push);
        int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        if (!push->icon().isNull())
            room -= push->iconSize().width() + 4;
        return room;
    }
    if (auto* tool = qobject_cast<const QToolButton*>(widget)) {
        // The style's own measure of text, icon and padding.
        *text = tool->text();
        return tool->width() - tool->sizeHint().width() + textWidth(tool, *text);
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        *text = combo->currentText();
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.currentText = *text;
        return style
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .width();
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        *text = edit->text();
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->contentsRect();
        option.lineWidth =
            edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
        // The line edit keeps 2 pixels free on each side and one for the cursor.
        return contents.width() - 5;
    }
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        // A scrolling label moves a text that does not fit; a wrapped one breaks it.
        if (dynamic_cast<const ScrollingLabel*>(label) || label->wordWrap() ||
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return -1;
        *text = label->text();
        return label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
    }
    return -1;
}

QList<QWidget*> shownChildren(const QWidget* parent)
{
    QList<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible() &&
            parent->rect().intersects(child->geometry()))
            children << child;
    }
    return children;
}

// Every place where a shown widget of the window covers a sibling, sticks out of its parent
// or has less room than its text needs.
QStringList layoutFaults(QWidget* window)
{
    QStringList faults;
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents.prepend(window);
    for (const QWidget* parent : qAsConst(parents)) {
        if (!parent->isVisible())
            continue;
        const QList<QWidget*> children = shownChildren(parent);
        for (int i = 0; i < children.size(); ++i) {
            const QWidget* child = children.at(i);
            if (!parent->rect().contains(child->geometry()))
                faults << QStringLiteral("%1 sticks out of its parent").arg(nameOf(child));
            for (int j = i + 1; j < children.size(); ++j) {
                const QRect common = child->geometry() & children.at(j)->geometry();
                if (!common.isEmpty())
                    faults << QStringLiteral("%1 covers %2 by %3 x %4")
                                  .arg(nameOf(child), nameOf(children.at(j)))
                                  .arg(common.width())
                                  .arg(common.height());
            }
            QString text;
            const int room = roomForText(child, &text);
            if (room >= 0 && !text.isEmpty() && textWidth(child, text) > room)
                faults << QStringLiteral("%1 cuts \"%2\": %3 px for %4")
                              .arg(nameOf(child), text)
                              .arg(room)
                              .arg(textWidth(child, text));
        }
    }
    return faults;
}

QPushButton* linkButton(m_widget* window)
{
    return window->findChild<QPushButton*>(QStringLiteral("LinkButton"));
}
} // namespace

class tst_MainLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsAtMinimumSize_data();
    void fitsAtMinimumSize();

private:
    QTemporaryDir m_settingsDir;
};

void tst_MainLayout::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    // The desktop's default font; the offscreen platform alone would use 12 points.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    SingletonApplication::useNumberLocale();
    SingletonApplication::applyStyleSheet(QStringLiteral(":/qss/m_widget.qss"));
}

void tst_MainLayout::fitsAtMinimumSize_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("link");
    const char* const languages[] = {"Simplified Chinese", "Traditional Chinese", "English"};
    for (int language = 1; language <= 3; ++language) {
        for (const char* link : {"no device", "connecting", "connected"})
            QTest::addRow("%s, %s", languages[language - 1], link) << language << link;
    }
}

// Laid out at its minimum size, with the texts of each link state, no widget of the window
// is drawn over another and every text has the room it needs.
void tst_MainLayout::fitsAtMinimumSize()
{
    QFETCH(int, language);
    QFETCH(QString, link);
    emu::EmulatedProcessor& processor = emu::EmulatedProcessor::instance();
    processor.reset();
    if (link == "no device")
        processor.detach();
    if (link == "connecting")
        processor.dropAnswerNext(1000);
    QSettings(QStringLiteral("QMZ"), QStringLiteral("DSP-X7Tune1"))
        .setValue(QStringLiteral("Language"), language);

    MainWindowManager manager;
    manager.showMainWindow();
    m_widget* window = manager.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (link == "connected")
        QTRY_VERIFY_WITH_TIMEOUT(linkButton(window)->isChecked(), 10000);
    if (link == "connecting") {
        linkButton(window)->click(); // stops the link that the start opened
        linkButton(window)->click();
        QVERIFY(!linkButton(window)->isEnabled());
    }
    window->resize(window->minimumSize());
    QTRY_COMPARE(window->size(), QSize(1200, 740));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const QStringList faults = layoutFaults(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

QTEST_MAIN(tst_MainLayout)
#include "tst_mainlayout.moc"
