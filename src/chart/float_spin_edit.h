#pragma once

#include <QDoubleSpinBox>
#include <QLineEdit>

#include <optional>

namespace thermex::chart {

// A numeric edit that shows two decimals but holds its value and limits at full precision, so
// limits 0.000001 apart stay apart. Enter and a mouse release anywhere over it are reported.
// Any number may be typed, in range or not: the edit takes the nearest limit when it reads the text.
// It reads the locale's decimal separator, "." and "," alike, and shows no thousands separators.
class FloatSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    FloatSpinEdit(QWidget *parent, double minimum, double maximum, double step, double value);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &position) const override;
    // Part of the shown text is selected: the copy key copies it.
    bool hasSelectedText() const { return lineEdit()->hasSelectedText(); }

signals:
    void enterPressed();
    void mouseReleased();

private:
    QString normalised(const QString &text) const;
    std::optional<double> typedNumber(const QString &text) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace thermex::chart
