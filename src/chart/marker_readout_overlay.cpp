#include "chart/marker_readout_overlay.h"

#include "chart/palette.h"
#include "chart/paper.h"
#include "chart/thermo_chart.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace thermex::chart {

using namespace palette;

namespace {

constexpr double kGap = 3;     // between a box and the frame, a marker or another box
constexpr double kPadding = 2; // inside a box, around its text
const QColor kDifferences(Qt::black);
const QColor kBoxBackground(255, 255, 255, 220); // the data stays faintly visible behind

} // namespace

ReadoutTexts READOUTTEXTS(const fit::MarkerReadout &readout, const data::DATA_T *log, bool timeView,
                          bool thermoLogged, const QLocale &locale)
{
    auto number = [&locale](double value) { return FORMATGENERAL4(value, locale); };
    auto valuesAt = [&](int32_t index) {
        const data::DATA_T &sample = log[index];
        QStringList lines;
        if (timeView)
            lines << QStringLiteral("t= ") + number(sample.TIME) + QStringLiteral(" s");
        lines << QStringLiteral("dT= ") + number(sample.DT) + QStringLiteral(" °C");
        if (thermoLogged)
            lines << QStringLiteral("U_T= ") + number(sample.THERMOF) + QStringLiteral(" mV");
        return lines;
    };
    ReadoutTexts texts{valuesAt(readout.marker1), valuesAt(readout.marker2), {}};
    texts.differences << QStringLiteral("&Delta;t= ") + number(readout.dt) + QStringLiteral(" s")
                      << QStringLiteral("&Delta;T= ") + number(readout.dT) + QStringLiteral(" °C");
    if (thermoLogged)
        texts.differences << QStringLiteral("&Delta;U_T= ") + number(readout.dU) + QStringLiteral(" mV");
    // Both ends at one time give no rate.
    if (timeView && std::isfinite(readout.rate))
        texts.differences << QStringLiteral("&Delta;T/&Delta;t= ") + number(readout.rate) + QStringLiteral(" °C/s");
    return texts;
}

namespace {

using Move = void (*)(QRectF &box, const QRectF &obstacle, double gap);

void above(QRectF &box, const QRectF &obstacle, double gap) { box.moveBottom(obstacle.top() - gap); }
void rightOf(QRectF &box, const QRectF &obstacle, double gap) { box.moveLeft(obstacle.right() + gap); }
void leftOf(QRectF &box, const QRectF &obstacle, double gap) { box.moveRight(obstacle.left() - gap); }

// Every move goes past an obstacle's edge in one direction, so this ends after at most one move
// per obstacle.
QRectF movedClear(QRectF box, const std::vector<QRectF> &obstacles, double gap, Move move)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF &obstacle : obstacles) {
            if (!obstacle.isEmpty() && box.intersects(obstacle)) {
                move(box, obstacle, gap);
                moved = true;
            }
        }
    }
    return box;
}

} // namespace

std::vector<QRectF> STACKREADOUT(std::vector<QRectF> boxes, const QRectF &keepClear, const QRectF &bounds, double gap)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QRectF start = boxes[i];
        std::vector<QRectF> placedBefore(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(i));
        std::vector<QRectF> obstacles = placedBefore;
        obstacles.push_back(keepClear);
        QRectF box = movedClear(start, obstacles, gap, above);
        if (box.top() < bounds.top()) {
            // No room above: beside the boxes before it on its own row, else over them; better
            // over another box than off the plot or over the fit text.
            box = movedClear(start, placedBefore, gap, rightOf);
            if (box.right() > bounds.right())
                box = movedClear(start, placedBefore, gap, leftOf);
            if (box.left() < bounds.left())
                box = start;
            if (!keepClear.isEmpty() && box.intersects(keepClear))
                box.moveTop(keepClear.bottom() + gap);
        }
        if (box.bottom() > bounds.bottom())
            box.moveBottom(bounds.bottom());
        if (box.top() < bounds.top())
            box.moveTop(bounds.top());
        boxes[i] = box;
    }
    return boxes;
}

MarkerReadoutLayer::MarkerReadoutLayer(QCustomPlot *plot, const IntervalMarker *first, const IntervalMarker *second,
                                       const FitTextLayer *fitText, const data::DataLog &log)
    : QCPLayerable(plot), mMarkers{first, second}, mFitText(fitText), mLog(log)
{
    setLayer(QStringLiteral("overlay"));
    for (QTextDocument &text : mTexts)
        text.setDocumentMargin(0);
}

void MarkerReadoutLayer::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(true);
}

namespace {

QString linesAsHtml(const QStringList &lines)
{
    QStringList html;
    for (const QString &line : lines)
        html << FITTEXTHTML(line);
    return html.join(QStringLiteral("<br>"));
}

} // namespace

std::vector<ReadoutBox> MarkerReadoutLayer::layOut()
{
    if (!mMarkers[0]->visible() || !mMarkers[1]->visible() || mLog.DATANUM < 1)
        return {};
    // Markers are shown only in the view of the fit that placed them: on time in the time and
    // Peltier views, on the temperature difference in the X view.
    const fit::MarkerAxis axis = mMarkers[0]->place().axis;
    const bool timeView = axis == fit::MarkerAxis::Time;
    const fit::MarkerReadout readout = fit::MARKERREADOUT(mLog.DATA_LIST.data(), mLog.DATANUM, axis,
                                                          mMarkers[0]->place().value, mMarkers[1]->place().value);
    const ReadoutTexts texts = READOUTTEXTS(readout, mLog.DATA_LIST.data(), timeView, !mLog.PELTIERM, parentPlot()->locale());

    const QRectF frame = mParentPlot->axisRect()->rect();
    const QRectF fitText = mFitText->drawnArea();
    const double x1 = mMarkers[0]->pixelX();
    const double x2 = mMarkers[1]->pixelX();
    const auto placedIn = [&](const QFont &font) {
        std::vector<ReadoutBox> boxes{{{}, kLime, texts.marker1}, {{}, kRed, texts.marker2}, {{}, kDifferences, texts.differences}};
        for (size_t i = 0; i < boxes.size(); ++i) {
            mTexts[i].setDefaultFont(font);
            mTexts[i].setHtml(linesAsHtml(boxes[i].lines));
            boxes[i].rect = QRectF(QPointF(), mTexts[i].size() + QSizeF(2 * kPadding, 2 * kPadding));
        }
        auto withinFrame = [&frame](double left, double width) {
            return std::clamp(left, frame.left(), std::max(frame.left(), frame.right() - width));
        };
        // A marker's values stand to its right, or to its left where the frame ends.
        for (int i = 0; i < 2; ++i) {
            ReadoutBox &box = boxes[i];
            const double x = i == 0 ? x1 : x2;
            double left = x + kGap;
            if (left + box.rect.width() > frame.right())
                left = x - kGap - box.rect.width();
            box.rect.moveTopLeft({withinFrame(left, box.rect.width()), 0});
        }
        boxes[2].rect.moveTopLeft({withinFrame((x1 + x2 - boxes[2].rect.width()) / 2, boxes[2].rect.width()), 0});

        std::vector<QRectF> rects;
        for (ReadoutBox &box : boxes) {
            box.rect.moveBottom(frame.bottom() - kGap);
            rects.push_back(box.rect);
        }
        rects = STACKREADOUT(rects, fitText, frame, kGap);
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i].rect = rects[i];
        return boxes;
    };
    const auto clear = [&fitText](const std::vector<ReadoutBox> &boxes) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].rect.intersects(fitText))
                return false;
            for (size_t j = 0; j < i; ++j)
                if (boxes[i].rect.intersects(boxes[j].rect))
                    return false;
        }
        return true;
    };
    // In the fit text's size where the plot has room for the boxes clear of it and of each other
    // (large text on a small screen has not): else smaller, down to half, rather than a pile.
    std::vector<ReadoutBox> boxes;
    for (double scale : {1.0, 0.75, 0.5}) {
        QFont font = mFitText->font();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
        boxes = placedIn(font);
        if (clear(boxes))
            break;
    }
    return boxes;
}

void MarkerReadoutLayer::draw(QCPPainter *painter)
{
    mDrawn = layOut();
    for (size_t i = 0; i < mDrawn.size(); ++i) {
        const ReadoutBox &box = mDrawn[i];
        painter->fillRect(box.rect, onPaper(*painter, kBoxBackground));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, box.colour);
        painter->save();
        painter->translate(box.rect.topLeft() + QPointF(kPadding, kPadding));
        mTexts[i].documentLayout()->draw(painter, context);
        painter->restore();
    }
}

} // namespace thermex::chart

#include "moc_marker_readout_overlay.cpp"
