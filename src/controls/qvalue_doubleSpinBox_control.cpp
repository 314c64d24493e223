/*
 * A double spin box that holds a Q code and shows the matching Q factor from the shared Q table
 * with three decimals. Typed text is matched to the code of the nearest table entry. The wheel and
 * the Up and Down keys are reversed, so that raising the shown Q lowers the code. As with the
 * other boxes, steps, Enter and focus-out only emit editingFinished, and the owner sets the value.
 */
#include "qvalue_doubleSpinBox_control.h"

#include "QValueTable.h"
#include "SpinBoxSupport.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <QtMath>

namespace {

// The code whose Q factor lies nearest; on a tie the lower code (the higher Q) wins.
int nearestQCode(double q)
{
    // A linear search over the whole table; the strict < keeps the earlier index when two entries
    // are equally near.
    int best = 0;
    for (int i = 1; i < kQValueCount; ++i) {
        if (qAbs(g_qValueTable[i] - q) < qAbs(g_qValueTable[best] - q))
            best = i;
    }
    // Table index 0 belongs to code kQCodeMin.
    return best + kQCodeMin;
}

} // namespace

qvalue_doubleSpinBox_control::qvalue_doubleSpinBox_control(QWidget* parent) : QDoubleSpinBox(parent)
{
    SpinBoxSupport::initClickTimer(m_clickTimer, this);
    SpinBoxSupport::watchBoxAndEditor(this, lineEdit());
}

bool qvalue_doubleSpinBox_control::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && isEnabled() && SpinBoxSupport::isLeftPress(event)) {
        m_clickTimer.start();
        emit sig_clicked();
    }
    return QDoubleSpinBox::eventFilter(watched, event);
}

void qvalue_doubleSpinBox_control::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // A wheel turn with no vertical part is left to the parent.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // Wheel up steps by -1, the same as the Up key.
    stepBy(delta > 0 ? -1 : 1);
    event->accept();
}

// Up raises the shown Q, which is a lower code.
void qvalue_doubleSpinBox_control::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(-1);
        event->accept();
        return;
    case Qt::Key_Down:
        stepBy(1);
        event->accept();
        return;
    // After the signal, Enter still goes on to the base handler.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit editingFinished(value());
        break;
    default:
        break;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void qvalue_doubleSpinBox_control::focusInEvent(QFocusEvent* event)
{
    selectAll();
    QDoubleSpinBox::focusInEvent(event);
}

void qvalue_doubleSpinBox_control::focusOutEvent(QFocusEvent* event)
{
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void qvalue_doubleSpinBox_control::stepBy(int steps)
{
    const double stepped = value() + singleStep() * steps;
    // Only codes from kQCodeMin to kQCodeMax are reported; a step past either end emits nothing.
    if (stepped >= kQCodeMin && stepped <= kQCodeMax)
        emit editingFinished(stepped);
}

double qvalue_doubleSpinBox_control::valueFromText(const QString& text) const
{
    // Unreadable text counts as Q 0 and so picks the code whose Q lies nearest to 0.
    const int code = nearestQCode(SpinBoxSupport::readNumber(locale(), text).value_or(0));
    qDebug() << "temp=" << code << "text=" << text;
    return code;
}

// Codes outside the table (range ends, device data) show the nearest table entry.
QString qvalue_doubleSpinBox_control::textFromValue(double value) const
{
    // The value is bounded to the code range and rounded before the look-up, so for example 300.7
    // becomes kQCodeMax.
    return SpinBoxSupport::formatNumber(
        locale(), qValueForCode(qRound(qBound<double>(kQCodeMin, value, kQCodeMax))), 3);
}
