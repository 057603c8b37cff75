// The chart without a mouse: the markers moved by keys, the keyboard's zoom, the focus frame, and
// what a screen reader says of the chart.
#include "chart/thermo_chart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>

namespace thermex::chart {

namespace {

// FITTEXTHTML first completes entities such as "&beta", so the document parses them into the Greek
// letters. Only the characters come back: a subscript keeps its letters and loses its tags, which
// a screen reader would otherwise spell out.
QString plain(const QString &markup)
{
    QTextDocument text;
    text.setHtml(FITTEXTHTML(markup));
    return text.toPlainText();
}

// The chart as a screen reader meets it: a chart, named, whose description is what it shows in
// words, taken when the reader asks.
class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(ThermoChart *chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    // Only the description is replaced; the name set by setAccessibleName and the other texts come
    // from the base class. The cast holds because the constructor takes nothing but a ThermoChart.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return static_cast<const ThermoChart *>(widget())->spokenText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *chartAccessible(const QString &className, QObject *object)
{
    // Qt asks with the class names up the object's inheritance chain, so a subclass is matched
    // when its base's name comes round. Answering null leaves the object to other factories.
    if (className == QLatin1String(ThermoChart::staticMetaObject.className()) && object && object->isWidgetType())
        return new ChartAccessible(static_cast<ThermoChart *>(object));
    return nullptr;
}

} // namespace

void ThermoChart::offerToScreenReaders()
{
    // A static local runs its initialiser once, so the factory is installed a single time however
    // many charts call this. The connection below is made on each call, so call it once per chart.
    static const bool installed = [] {
        QAccessible::installFactory(chartAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(tr("Chart"));
    connect(this, &QCustomPlot::afterReplot, this, &ThermoChart::tellSpokenTextChanged);
}

// Gate for the marker keys, the Tab stop between the markers and the handle. The data count
// matters because an arrow key hands DATA_LIST to MARKERSTEP.
bool ThermoChart::markersShown() const
{
    return ChartConstantLine1->visible() && ChartConstantLine2->visible() && mLog.DATANUM > 0;
}

QString ThermoChart::spokenText() const
{
    QStringList said;
    // Line height 0 will do, since only the pieces are read and not their positions. The detail is
    // left at its default, Full, so the reader hears the full text even where the chart draws the
    // compact one.
    for (const FitTextLine &line : FITTEXTLINES(mFit, 0, locale()))
        said << plain(line.pieces.join(QString()));
    if (markersShown()) {
        const std::vector<ReadoutBox> &boxes = markerReadout->drawnBoxes();
        const QString heads[] = {tr("Marker 1"), tr("Marker 2"), tr("Between the markers")};
        // Bounded by both lists: a box beyond the third has no heading and is not spoken.
        for (size_t i = 0; i < boxes.size() && i < std::size(heads); ++i) {
            QStringList values;
            for (const QString &line : boxes[i].lines)
                values << plain(line);
            said << heads[i] + QStringLiteral(": ") + values.join(QStringLiteral(", "));
        }
        if (hasFocus())
            said << tr("The arrow keys move marker %1").arg(mActive + 1);
    }
    return said.join(QLatin1Char('\n'));
}

void ThermoChart::tellSpokenTextChanged()
{
    if (!QAccessible::isActive())
        return;
    // Replots are far more frequent than changes of wording, so the text is compared with the last
    // one announced. The reader then fetches the description through ChartAccessible, which builds
    // it afresh.
    const QString now = spokenText();
    if (now == mSpokenText)
        return;
    mSpokenText = now;
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void ThermoChart::keyPressEvent(QKeyEvent *event)
{
    // The zoom of a notch of the wheel, about the plot's centre.
    const QPointF centre(0.5, 0.5);
    // Zooming comes before the test for markers, so it works on an empty chart too. Equal and
    // underscore share their keys with plus and minus on common layouts, which makes Shift
    // irrelevant there.
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        emit wheelTurned(centre, 1);
        return;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        emit wheelTurned(centre, -1);
        return;
    default:
        break;
    }
    if (!markersShown()) {
        QCustomPlot::keyPressEvent(event);
        return;
    }
    IntervalMarker *marker = activeMarker();
    // A copy: the marker changes only at setPlace below, so the branches that return early leave
    // it where it was.
    fit::MarkerPlace place = marker->place();
    const bool large = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool rightwards = event->key() == Qt::Key_Right;
        // With Shift the step is a fixed part of the plot's width, counted from where the marker
        // is drawn; one whose value lies outside the ranges therefore starts from the plot's edge.
        // Without Shift, MARKERSTEP picks the next value from the data.
        place.value = large ? fit::MARKERVALUEAT(mRanges, place.axis,
                                                 marker->position() + (rightwards ? 1 : -1) * kLargeMarkerStep)
                            : fit::MARKERSTEP(mRanges, mLog.DATA_LIST.data(), mLog.DATANUM, place, rightwards);
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        // Unit positions 0 and 1 are the plot's left and right edges, so when zoomed in these keys
        // reach the ends of the visible range.
        place.value = fit::MARKERVALUEAT(mRanges, place.axis, event->key() == Qt::Key_Home ? 0 : 1);
        break;
    case Qt::Key_Space:
        // 1 - mActive swaps 0 and 1. No marker has moved, so this returns before setPlace and
        // announces the new text itself.
        setActiveMarker(1 - mActive);
        tellSpokenTextChanged();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit fitKeyPressed();
        return;
    default:
        QCustomPlot::keyPressEvent(event);
        return;
    }
    marker->setPlace(place);
    // The readout follows as it follows a drag.
    replotOverlay();
}

void ThermoChart::focusInEvent(QFocusEvent *event)
{
    // Tab comes to the first marker, Shift+Tab back to the second.
    if (event->reason() == Qt::TabFocusReason)
        mActive = 0;
    else if (event->reason() == Qt::BacktabFocusReason)
        mActive = 1;
    // For other reasons, such as a click, mActive keeps its value. The text is announced last
    // because spokenText adds the arrow key sentence only once the chart has focus.
    QCustomPlot::focusInEvent(event);
    update();
    tellSpokenTextChanged();
}

void ThermoChart::focusOutEvent(QFocusEvent *event)
{
    QCustomPlot::focusOutEvent(event);
    update();
}

bool ThermoChart::focusNextPrevChild(bool next)
{
    // The markers act as two tab stops in one widget. Tab with marker 0 active goes to marker 1
    // and returns true, which keeps the focus here; the next Tab finds mActive at 1 and leaves the
    // chart. Shift+Tab runs the other way.
    if (hasFocus() && markersShown() && mActive == (next ? 0 : 1)) {
        setActiveMarker(next ? 1 : 0);
        tellSpokenTextChanged();
        return true;
    }
    return QCustomPlot::focusNextPrevChild(next);
}

void ThermoChart::paintEvent(QPaintEvent *event)
{
    // The focus marks are painted over the finished plot and belong to no layer, so update() is
    // enough to show or remove them, and images and prints made with toPainter do not carry them.
    QCustomPlot::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    const QColor focus = palette().color(QPalette::Highlight);
    painter.setPen(QPen(focus, 2));
    // Inset by one pixel so that the two pixel pen, centred on the rectangle, is not cut off at
    // the widget's border.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (!markersShown())
        return;
    // The active marker: its line drawn wide, a handle over the plot.
    const IntervalMarker *marker = activeMarker();
    const QRectF frame = axisRect()->rect();
    const double x = marker->lineX();
    QColor wide = marker->pen().color();
    wide.setAlpha(160);
    painter.setPen(QPen(wide, 3 * lineWidth()));
    painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    const double side = 7 * lineWidth();
    // A triangle pointing down, its tip one pixel above the plot. With a line width of 1 and the
    // frame's top at 40, the base is 14 wide at y = 32 and the tip is at 39.
    const QPointF handle[] = {{x - side, frame.top() - side - 1}, {x + side, frame.top() - side - 1}, {x, frame.top() - 1}};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(marker->pen().color());
    painter.drawPolygon(handle, 3);
}

} // namespace thermex::chart
