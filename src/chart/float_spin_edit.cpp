#include "chart/float_spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace thermex::chart {

namespace {
// QDoubleSpinBox rounds value and limits to decimals(); this many keeps every double a range can hold.
constexpr int kHeldDecimals = 15;
constexpr int kShownDecimals = 2;
} // namespace

FloatSpinEdit::FloatSpinEdit(QWidget *parent, double minimum, double maximum, double step, double value)
    : QDoubleSpinBox(parent)
{
    setDecimals(kHeldDecimals);
    setRange(minimum, maximum);
    setSingleStep(step);
    setValue(value);
    setLocale(QLocale::system());
    // A click into the text goes to the inner line edit, not to us.
    lineEdit()->installEventFilter(this);
}

QString FloatSpinEdit::textFromValue(double value) const
{
    return locale().toString(value, 'f', kShownDecimals);
}

double FloatSpinEdit::valueFromText(const QString &text) const
{
    // Enter and focus loss read the shown text back; an untouched text must not round the value.
    if (text == textFromValue(value()))
        return value();
    return QDoubleSpinBox::valueFromText(text);
}

void FloatSpinEdit::keyPressEvent(QKeyEvent *event)
{
    QDoubleSpinBox::keyPressEvent(event); // interprets the typed text first
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
}

void FloatSpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QDoubleSpinBox::mouseReleaseEvent(event);
    emit mouseReleased();
}

bool FloatSpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease)
        emit mouseReleased();
    return QDoubleSpinBox::eventFilter(watched, event);
}

} // namespace thermex::chart
