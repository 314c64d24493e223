#pragma once

#include <QString>

#include <optional>

class QAbstractSpinBox;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QLocale;
class QTimer;
class QWidget;

// Pieces shared by the value spin boxes.
namespace SpinBoxSupport {

bool isLeftPress(const QEvent* event);
bool isEnterKey(const QKeyEvent* event);

// The number of a text in the box's locale, with the unit the box shows after it ignored;
// nothing when the text is no number.
std::optional<double> readNumber(const QLocale& locale, const QString& text,
                                 const QString& unit = QString());

// The toolkit's integer box drops group separators from typed text once its range reaches
// 1000, so "1,5" would read as 15: the boxes refuse any text with a group separator.
bool hasGroupSeparator(const QLocale& locale, const QString& text);

// A number in the box's locale, never grouped.
QString formatNumber(const QLocale& locale, double value, int decimals);

// The timer selects the box's number once, a moment after a click into the text, so that the
// line edit's own click handling has already placed the cursor.
void initClickTimer(QTimer& timer, QAbstractSpinBox* box);

// The box and its line edit report their events to the box.
void watchBoxAndEditor(QAbstractSpinBox* box, QLineEdit* editor);

// An entry dropped, not taken: the box shows again, without a signal, the value its owner last
// applied, or, for a box whose typed text becomes its value only when the entry is done, the
// value it still holds.
void dropEntry(QAbstractSpinBox* box);
// The box whose entry holds the widget that has the focus, the box or its line edit; nullptr
// for any other widget.
QAbstractSpinBox* entryBox(QWidget* focused);

} // namespace SpinBoxSupport
