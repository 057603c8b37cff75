#include "chart/float_spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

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
    QLocale shown; // the user's locale unless a default is set
    shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    setLocale(shown);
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
    return typedNumber(text).value_or(value());
}

QString FloatSpinEdit::normalised(const QString &text) const
{
    QString plain = text.trimmed();
    plain.replace(locale().decimalPoint(), QStringLiteral("."));
    // Users of a decimal-comma locale type a comma wherever they are; a group separator it never is.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    plain.replace(locale().negativeSign(), QStringLiteral("-"));
    plain.replace(locale().positiveSign(), QStringLiteral("+"));
    return plain;
}

std::optional<double> FloatSpinEdit::typedNumber(const QString &text) const
{
    // "C" reads "." only; a thousands separator left over makes the text no number.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double typed = c.toDouble(normalised(text), &ok);
    if (!ok || !std::isfinite(typed))
        return std::nullopt;
    return typed;
}

QValidator::State FloatSpinEdit::validate(QString &text, int &) const
{
    // The start of a number is kept while it is typed; what it finally reads is clamped on Enter.
    static const QRegularExpression partialNumber(QStringLiteral("^[+-]?[0-9]*(\\.[0-9]*)?([eE][+-]?[0-9]*)?$"));
    if (!partialNumber.match(normalised(text)).hasMatch())
        return QValidator::Invalid;
    return typedNumber(text) ? QValidator::Acceptable : QValidator::Intermediate;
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

#include "moc_float_spin_edit.cpp"
