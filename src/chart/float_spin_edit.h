#pragma once

#include <QDoubleSpinBox>

namespace thermex::chart {

// A numeric edit that shows two decimals but holds its value and limits at full precision, so
// limits 0.000001 apart stay apart. Enter and a mouse release anywhere over it are reported.
class FloatSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    FloatSpinEdit(QWidget *parent, double minimum, double maximum, double step, double value);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;

signals:
    void enterPressed();
    void mouseReleased();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace thermex::chart
