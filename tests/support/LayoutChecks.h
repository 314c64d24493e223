#ifndef LAYOUTCHECKS_H
#define LAYOUTCHECKS_H

#include "ScrollingLabel.h"
#include "SingletonApplication.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStringList>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolButton>

// Checks of a laid-out window as a user meets it: what covers what, what is cut, what
// cannot be reached and which numbers are too small to read.
namespace layoutcheck {

// The application as the window runs it, with the desktop's default font (the offscreen
// platform alone would use 12 points) and the settings kept in settingsPath.
inline void prepareApplication(const QString& settingsPath)
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsPath);
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    SingletonApplication::useNumberLocale();
    SingletonApplication::applyStyleSheet(QStringLiteral(":/qss/m_widget.qss"));
}

// Lets pending layouts run, and what they queue: a scroll area shows or hides its scroll bars
// in a queued call.
inline void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
}

// The screens the window and the dialogs must fit, in device-independent pixels: a laptop's
// 1366 x 768, or 1920 x 1080 at the scale the test runs with (QT_SCALE_FACTOR).
inline QRect availableScreen()
{
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QSize physical = scale > 1.0 ? QSize(1920, 1080) : QSize(1366, 768);
    return QRect(QPoint(0, 0), physical / scale);
}

constexpr int kSmallestNumberPixels = 11;

inline QString nameOf(const QWidget* widget)
{
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    const QWidget* parent = widget->parentWidget();
    return parent != nullptr && !parent->isWindow() ? parent->objectName() + '/' + name : name;
}

inline int textWidth(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

inline QStyleOptionButton buttonOption(const QAbstractButton* button)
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

// The text a widget shows as plain text; empty where it shows none.
inline QString plainText(const QWidget* widget)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return QString();
        return label->text();
    }
    return QString();
}

// Width the style leaves for a widget's text, or -1 where the widget shows no plain text.
inline int roomForText(const QWidget* widget, QString* text)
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
            plainText(label).isEmpty())
            return -1;
        *text = label->text();
        return label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
    }
    return -1;
}

// Height in which a line edit or a label draws its text, or -1 for other widgets.
inline int heightForText(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget) != nullptr ||
        (qobject_cast<const QLabel*>(widget) != nullptr &&
         !static_cast<const QLabel*>(widget)->wordWrap()))
        return widget->contentsRect().height();
    return -1;
}

// A scroll area's viewport lets its content be larger than itself: the content scrolls.
inline bool isViewport(const QWidget* widget)
{
    auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area != nullptr && area->viewport() == widget;
}

// Shown children that lie at least partly inside the parent; a panel parked wholly outside
// (the music list slid away) is not part of what the user sees.
inline QList<QWidget*> shownChildren(const QWidget* parent)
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

// Every shown widget of the window: the window first, then its shown children, depth first.
inline QList<QWidget*> shownWidgets(QWidget* window)
{
    QList<QWidget*> widgets{window};
    for (int i = 0; i < widgets.size(); ++i)
        widgets << shownChildren(widgets.at(i));
    return widgets;
}

// Every place where a shown widget of the window covers a sibling (other than an overlay
// over its whole parent), sticks out of its parent
// (and so cannot be reached: only a scroll area's content may, and its scroll bars bring it
// into view), has less room than its text needs, or is drawn in a scroll area without the
// scroll bar that reaches it.
inline QStringList layoutFaults(QWidget* window)
{
    QStringList faults;
    for (const QWidget* parent : shownWidgets(window)) {
        const QList<QWidget*> children = shownChildren(parent);
        for (int i = 0; i < children.size(); ++i) {
            const QWidget* child = children.at(i);
            if (!isViewport(parent) && !parent->rect().contains(child->geometry()))
                faults << QStringLiteral("%1 sticks out of its parent").arg(nameOf(child));
            for (int j = i + 1; j < children.size(); ++j) {
                const QRect common = child->geometry() & children.at(j)->geometry();
                // An overlay (the lock's) covers its parent whole, on purpose.
                const bool overlay = child->geometry() == parent->rect() ||
                                     children.at(j)->geometry() == parent->rect();
                if (!common.isEmpty() && !overlay)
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
            const int height = heightForText(child);
            const int ink = child->fontMetrics().tightBoundingRect(text).height();
            if (height >= 0 && !text.isEmpty() && ink > height)
                faults << QStringLiteral("%1 cuts \"%2\" vertically: %3 px for %4")
                              .arg(nameOf(child), text)
                              .arg(height)
                              .arg(ink);
        }
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent)) {
            const QWidget* viewport = area->viewport();
            const QSize content = viewport->childrenRect().size();
            if (content.width() > viewport->width() && !area->horizontalScrollBar()->isVisible())
                faults << QStringLiteral("%1 hides its content's right part").arg(nameOf(area));
            if (content.height() > viewport->height() && !area->verticalScrollBar()->isVisible())
                faults << QStringLiteral("%1 hides its content's lower part").arg(nameOf(area));
        }
    }
    return faults;
}

// Every shown widget of the area's content that its scroll bars cannot bring into view: wholly,
// or as far as the viewport holds it where it is larger. The scroll position is kept.
inline QStringList outOfReach(QScrollArea* area)
{
    QStringList faults;
    const QPoint position(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    const QRect view = area->viewport()->rect();
    for (QWidget* widget : shownWidgets(area->widget())) {
        // The area's own ensureWidgetVisible brings only a text box's cursor into view; a
        // widget larger than the viewport has its middle brought there.
        const QRect rect(widget->mapTo(area->widget(), QPoint(0, 0)), widget->size());
        area->ensureVisible(rect.center().x(), rect.center().y(),
                            qMin(rect.width() / 2 + 1, view.width() / 2),
                            qMin(rect.height() / 2 + 1, view.height() / 2));
        const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        if ((shown & view).size() != shown.size().boundedTo(view.size()))
            faults << QStringLiteral("%1 cannot be scrolled into view").arg(nameOf(widget));
    }
    area->horizontalScrollBar()->setValue(position.x());
    area->verticalScrollBar()->setValue(position.y());
    return faults;
}

// A number the user reads: digits with their separators and unit.
inline bool isNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^[-+]?\\d[\\d.:/ ]*(dB|Hz|ms|cm|s|V|%|°)?$"));
    return number.match(text.trimmed()).hasMatch();
}

// Every shown number of the window drawn in a font under 11 pixels.
inline QStringList smallNumbers(QWidget* window)
{
    QStringList faults;
    for (const QWidget* widget : shownWidgets(window)) {
        const QString text = plainText(widget);
        const int pixels = QFontInfo(widget->font()).pixelSize();
        if (isNumber(text) && pixels < kSmallestNumberPixels)
            faults
                << QStringLiteral("%1 shows \"%2\" at %3 px").arg(nameOf(widget), text).arg(pixels);
    }
    return faults;
}

// Gives every spin box under root, with its signals blocked, the value whose text is the
// widest among the device ranges' ends that its range holds (Q codes 4 and 295, levels 0,
// 400, 600 and 800, delays 480 and 960 ...), and every combo box its widest item, so that
// what is checked is the widest text a box shows.
inline void showWidestTexts(QWidget* root)
{
    static const double kEnds[] = {0, 4, 20, 100, 132, 295, 400, 480, 600, 800, 960, 20000};
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>()) {
        auto* edit = box->findChild<QLineEdit*>();
        auto* spin = qobject_cast<QSpinBox*>(box);
        auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(box);
        if (edit == nullptr || (spin == nullptr && doubleSpin == nullptr))
            continue;
        const double low = spin ? spin->minimum() : doubleSpin->minimum();
        const double high = spin ? spin->maximum() : doubleSpin->maximum();
        const QSignalBlocker blocker(box);
        const auto show = [spin, doubleSpin](double value) {
            if (spin)
                spin->setValue(int(value));
            else
                doubleSpin->setValue(value);
        };
        QList<double> candidates;
        for (double end : kEnds) {
            if (end >= low && end <= high)
                candidates << end;
        }
        double widest = spin ? spin->value() : doubleSpin->value();
        int widestWidth = -1;
        for (double value : candidates) {
            show(value);
            const int width = edit->fontMetrics().horizontalAdvance(edit->text());
            if (width > widestWidth) {
                widest = value;
                widestWidth = width;
            }
        }
        show(widest);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        int widest = combo->currentIndex();
        for (int i = 0; i < combo->count(); ++i) {
            if (textWidth(combo, combo->itemText(i)) > textWidth(combo, combo->itemText(widest)))
                widest = i;
        }
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(widest);
    }
}

} // namespace layoutcheck

#endif // LAYOUTCHECKS_H
