/*
 * Turns what a QPainter draws on an SvgWriter into an SVG document, written to a QIODevice as the
 * drawing goes on. SvgWriter answers Qt's questions about size and resolution and owns the engine.
 * QPainter calls the engine's begin(), then updateState() and the draw methods, then end().
 * updateState() only stores pen, brush, transform and clip; a draw method picks the coordinates,
 * opens its element through startElement(), which also switches clip groups, and writes the
 * geometry. finishShape() then adds paint and transform and closes the shape. XML takes attributes
 * only before an element's content or end, so this order matters.
 */
#include "files/svg_writer.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace thermex::files {

namespace {

// Seven significant digits, with a point as decimal separator in any locale, as SVG needs:
// 1234.56789 becomes 1234.568.
QString number(double value)
{
    // Rounding leaves -0 and 1e-15 where a transform mapped onto 0.
    return QString::number(std::abs(value) < 1e-9 ? 0.0 : value, 'g', 7);
}

QString pointList(const QPolygonF &points)
{
    QString list;
    for (const QPointF &p : points) {
        if (!list.isEmpty())
            list += QLatin1Char(' ');
        list += number(p.x()) + QLatin1Char(',') + number(p.y());
    }
    return list;
}

// A cubic curve is three elements in Qt, one CurveTo and two CurveToData, but one command in SVG.
// Only the first gets a letter, so a move to 0,0 and a curve through 1,1 and 2,2 to 3,3 give "M0 0
// C1 1 2 2 3 3".
QString pathData(const QPainterPath &path)
{
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!data.isEmpty())
            data += QLatin1Char(' ');
        switch (e.type) {
        case QPainterPath::MoveToElement: data += QLatin1Char('M'); break;
        case QPainterPath::LineToElement: data += QLatin1Char('L'); break;
        case QPainterPath::CurveToElement: data += QLatin1Char('C'); break;
        case QPainterPath::CurveToDataElement: break;
        }
        data += number(e.x) + QLatin1Char(' ') + number(e.y);
    }
    return data;
}

// Qt's order m11 m12 m21 m22 dx dy is SVG's a b c d e f: in both, the new x is a times x plus c
// times y plus e.
QString matrix(const QTransform &t)
{
    return QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
        .arg(number(t.m11()), number(t.m12()), number(t.m21()), number(t.m22()), number(t.dx()), number(t.dy()));
}

// The rectangle a path outlines when it is one: clip rectangles stay rectangles in the picture.
std::optional<QRectF> asRectangle(const QPainterPath &path)
{
    const QRectF bounds = path.boundingRect();
    const auto corner = [&bounds](const QPointF &p) {
        return (p.x() == bounds.left() || p.x() == bounds.right()) && (p.y() == bounds.top() || p.y() == bounds.bottom());
    };
    // A rectangle is a move and three lines, or four lines when the last one returns to the start.
    if (path.elementCount() < 4 || path.elementCount() > 5)
        return std::nullopt;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo() || (i > 0 && e.isMoveTo()) || !corner(e))
            return std::nullopt;
        // Neighbouring points, the last and first included, must share an x or a y. The order 0,0
        // then 10,10 then 10,0 then 0,10 uses the four corners but fails at its second point,
        // because that step is a diagonal.
        const QPointF previous = path.elementAt((i + path.elementCount() - 1) % path.elementCount());
        if (previous.x() != e.x && previous.y() != e.y)
            return std::nullopt;
    }
    return bounds;
}

// The fallback that follows the font's own family name in the text element, for viewers that lack
// that font.
QString genericFamily(const QFont &font)
{
    switch (font.styleHint()) {
    case QFont::Serif: return QStringLiteral("serif");
    case QFont::TypeWriter:
    case QFont::Monospace: return QStringLiteral("monospace");
    default: return QStringLiteral("sans-serif");
    }
}

} // namespace

// Shapes keep the painter's coordinates and carry its transform, so their pens scale with it; a
// cosmetic pen is one device pixel wide whatever the transform, so what it strokes is mapped to
// the picture's pixels instead. Clips are kept in the picture's pixels and wrap what they cut in
// a group.
class SvgPaintEngine : public QPaintEngine
{
public:
    // AllFeatures tells QPainter that nothing needs emulating, so transforms, clips and opacity
    // arrive as state through updateState(). The writer keeps a pointer to out, which must
    // therefore outlive the engine.
    SvgPaintEngine(QIODevice &out, QString title, QString description, QSize size, int dpi)
        : QPaintEngine(AllFeatures), mXml(&out), mTitle(std::move(title)), mDescription(std::move(description)),
          mSize(size), mDpi(dpi)
    {
    }

    bool begin(QPaintDevice *) override
    {
        mXml.setAutoFormatting(true);
        mXml.writeStartDocument();
        mXml.writeStartElement(QStringLiteral("svg"));
        mXml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
        mXml.writeAttribute(QStringLiteral("xmlns:xlink"), QStringLiteral("http://www.w3.org/1999/xlink"));
        mXml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
        mXml.writeAttribute(QStringLiteral("width"), QString::number(mSize.width()));
        mXml.writeAttribute(QStringLiteral("height"), QString::number(mSize.height()));
        mXml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(mSize.width()).arg(mSize.height()));
        mXml.writeTextElement(QStringLiteral("title"), mTitle);
        mXml.writeTextElement(QStringLiteral("desc"), mDescription);
        setActive(true);
        return true;
    }

    bool end() override
    {
        // A clip group stays open from one shape to the next, so the last one is still open here
        // and must close before the svg element does.
        if (mClipGroupOpen)
            mXml.writeEndElement();
        mXml.writeEndElement();
        mXml.writeEndDocument();
        setActive(false);
        // Write errors of the device are not checked while drawing; they surface here, as the
        // result of ending the painter.
        return !mXml.hasError();
    }

    // Reads only what the dirty flags name; everything else keeps its value from an earlier call,
    // which is why the state lives in members.
    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            mPen = state.pen();
        if (dirty & DirtyBrush)
            mBrush = state.brush();
        if (dirty & DirtyOpacity)
            mOpacity = state.opacity();
        if (dirty & DirtyHints)
            mAntialiased = state.renderHints().testFlag(QPainter::Antialiasing);
        // Before the clip: a clip is given in the coordinates of the transform that comes with it.
        if (dirty & DirtyTransform)
            mTransform = state.transform();
        if (dirty & DirtyClipPath)
            clip(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipRegion) {
            QPainterPath region;
            region.addRegion(state.clipRegion());
            clip(region, state.clipOperation());
        }
        // Switching clipping off keeps mClip, so switching it on again restores the same clip.
        // Either way the next element needs a new group or none.
        if (dirty & DirtyClipEnabled) {
            mClipEnabled = state.isClipEnabled();
            mClipChanged = true;
        }
    }

    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    void drawPath(const QPainterPath &path) override
    {
        const QTransform placement = shapePlacement();
        const bool mapped = inPictureCoordinates(placement);
        startElement(QStringLiteral("path"));
        mXml.writeAttribute(QStringLiteral("d"), pathData(mapped ? placement.map(path) : path));
        // SVG fills by the nonzero rule unless told otherwise, so only the other rule is written.
        if (path.fillRule() == Qt::OddEvenFill)
            mXml.writeAttribute(QStringLiteral("fill-rule"), QStringLiteral("evenodd"));
        finishShape(true, placement, mapped);
    }

    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override
    {
        const QTransform placement = shapePlacement();
        const bool mapped = inPictureCoordinates(placement);
        QPolygonF polygon(QList<QPointF>(points, points + pointCount));
        if (mapped)
            polygon = placement.map(polygon);
        // A polyline is open and must not be filled, even when a brush is set; finishShape() then
        // writes fill as none.
        const bool polyline = mode == PolylineMode;
        startElement(polyline ? QStringLiteral("polyline") : QStringLiteral("polygon"));
        mXml.writeAttribute(QStringLiteral("points"), pointList(polygon));
        if (mode == OddEvenMode)
            mXml.writeAttribute(QStringLiteral("fill-rule"), QStringLiteral("evenodd"));
        finishShape(!polyline, placement, mapped);
    }

    void drawRects(const QRectF *rects, int rectCount) override
    {
        const QTransform placement = shapePlacement();
        const bool mapped = inPictureCoordinates(placement);
        for (int i = 0; i < rectCount; ++i) {
            const QRectF rect = rects[i].normalized();
            // A rect element cannot be turned, and mapRect() would give only the bounding box: a
            // 10 by 10 square turned by 45 degrees would become an upright one about 14.14 wide.
            // drawPath() works out the same placement itself, so the outline is passed unmapped.
            if (mapped && placement.type() > QTransform::TxScale) {
                QPainterPath outline;
                outline.addRect(rect);
                drawPath(outline);
                continue;
            }
            startElement(QStringLiteral("rect"));
            writeBox(mapped ? placement.mapRect(rect) : rect);
            finishShape(true, placement, mapped);
        }
    }

    void drawEllipse(const QRectF &ellipse) override
    {
        const QTransform placement = shapePlacement();
        const bool mapped = inPictureCoordinates(placement);
        // As for rectangles: moving and scaling keep the axes of the ellipse upright, so cx, cy,
        // rx and ry can describe it, while a turned or sheared one needs a path.
        if (mapped && placement.type() > QTransform::TxScale) {
            QPainterPath outline;
            outline.addEllipse(ellipse);
            drawPath(outline);
            return;
        }
        const QRectF r = (mapped ? placement.mapRect(ellipse) : ellipse).normalized();
        startElement(QStringLiteral("ellipse"));
        mXml.writeAttribute(QStringLiteral("cx"), number(r.center().x()));
        mXml.writeAttribute(QStringLiteral("cy"), number(r.center().y()));
        mXml.writeAttribute(QStringLiteral("rx"), number(r.width() / 2));
        mXml.writeAttribute(QStringLiteral("ry"), number(r.height() / 2));
        finishShape(true, placement, mapped);
    }

    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(r, pixmap.toImage(), source, Qt::AutoColor);
    }

    // Embeds the pixels as PNG in a data URL, so the picture needs no second file. Only the source
    // part is encoded when it is not the whole image.
    void drawImage(const QRectF &r, const QImage &image, const QRectF &source, Qt::ImageConversionFlags) override
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        (source == QRectF(image.rect()) ? image : image.copy(source.toAlignedRect())).save(&buffer, "PNG");
        startElement(QStringLiteral("image"));
        writeBox(r.normalized());
        // Stretches the image to fill the box, as QPainter does; SVG would otherwise keep its
        // proportions and leave margins.
        mXml.writeAttribute(QStringLiteral("preserveAspectRatio"), QStringLiteral("none"));
        // An image has no fill or stroke to carry the opacity, so it gets an attribute of its own.
        if (mOpacity < 1)
            mXml.writeAttribute(QStringLiteral("opacity"), number(mOpacity));
        writeTransform(mTransform);
        mXml.writeAttribute(QStringLiteral("xlink:href"),
                            QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        mXml.writeEndElement();
    }

    void drawTextItem(const QPointF &baseline, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        const QFont font = item.font();
        startElement(QStringLiteral("text"));
        // When the transform only moves, it is folded into x and y and no transform attribute is
        // needed. Any other keeps the baseline as given and writes the matrix. The y of SVG text
        // is its baseline, as in Qt, so no ascent is added.
        if (mTransform.type() <= QTransform::TxTranslate) {
            const QPointF at = mTransform.map(baseline);
            mXml.writeAttribute(QStringLiteral("x"), number(at.x()));
            mXml.writeAttribute(QStringLiteral("y"), number(at.y()));
        } else {
            mXml.writeAttribute(QStringLiteral("x"), number(baseline.x()));
            mXml.writeAttribute(QStringLiteral("y"), number(baseline.y()));
            writeTransform(mTransform);
        }
        mXml.writeAttribute(QStringLiteral("font-family"),
                            QStringLiteral("'%1', %2").arg(font.family(), genericFamily(font)));
        // pixelSize() is -1 for a font set in points. Points are 1/72 inch, so 12 points at 96 dpi
        // become 16 pixels.
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * mDpi / 72;
        mXml.writeAttribute(QStringLiteral("font-size"), number(pixels));
        if (font.weight() != QFont::Normal)
            mXml.writeAttribute(QStringLiteral("font-weight"), QString::number(font.weight()));
        if (font.style() != QFont::StyleNormal)
            mXml.writeAttribute(QStringLiteral("font-style"),
                                font.style() == QFont::StyleItalic ? QStringLiteral("italic") : QStringLiteral("oblique"));
        QStringList decoration;
        if (item.renderFlags() & QTextItem::Underline)
            decoration << QStringLiteral("underline");
        if (item.renderFlags() & QTextItem::Overline)
            decoration << QStringLiteral("overline");
        if (item.renderFlags() & QTextItem::StrikeOut)
            decoration << QStringLiteral("line-through");
        if (!decoration.isEmpty())
            mXml.writeAttribute(QStringLiteral("text-decoration"), decoration.join(QLatin1Char(' ')));
        // Qt draws text in the pen's colour, which in SVG is the fill of the glyphs.
        writePaint(QStringLiteral("fill"), mPen.color());
        // Keeps leading and repeated spaces, which SVG would otherwise collapse.
        mXml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        mXml.writeCharacters(text);
        mXml.writeEndElement();
    }

    Type type() const override { return SVG; }

private:
    // Decides more than whether a stroke is written: it also governs the half-pixel shift and
    // whether a cosmetic pen forces picture coordinates.
    bool stroked() const { return mPen.style() != Qt::NoPen && mPen.brush().style() != Qt::NoBrush; }

    // Without antialiasing Qt strokes the pixels right of and below the mathematical line, as a
    // line half a pixel further on would cover them.
    QTransform shapePlacement() const
    {
        // The shift stands on the right, so it applies after the transform and is half a picture
        // pixel at any scale: with a scale of 2, x = 3 lands on 6.5. The other order would give 7.
        return stroked() && !mAntialiased ? mTransform * QTransform::fromTranslate(0.5, 0.5) : mTransform;
    }

    // Shapes the placement moves only, or that a cosmetic pen strokes, are written in the
    // picture's pixels; a rectangle or an ellipse among them that the placement turns becomes a
    // path.
    bool inPictureCoordinates(const QTransform &placement) const
    {
        // The result must agree with what finishShape() gets as mapped: true means the caller has
        // already applied the placement to the points, false that it still has to be written as an
        // attribute.
        return placement.type() <= QTransform::TxTranslate || (stroked() && mPen.isCosmetic());
    }

    void clip(const QPainterPath &path, Qt::ClipOperation operation)
    {
        // Mapped at once, so later changes of the transform do not move a clip already set, and
        // clips set under different transforms can be intersected.
        const QPainterPath inPicture = mTransform.map(path);
        if (operation == Qt::NoClip)
            mClip.reset();
        else if (operation == Qt::IntersectClip && mClip)
            mClip = mClip->intersected(inPicture);
        else
            mClip = inPicture;
        mClipChanged = true;
    }

    // Where the clip changed since the last element, the group of the old one ends and one for
    // the new one starts; a clip used a moment ago is not defined again.
    void startElement(const QString &name)
    {
        // Waits for the next element, so several clip changes in a row produce one group and a
        // change that nothing follows produces none.
        if (mClipChanged) {
            mClipChanged = false;
            // Must come before clipId(), which may write a definition that belongs outside the old
            // group.
            if (mClipGroupOpen)
                mXml.writeEndElement();
            mClipGroupOpen = mClipEnabled && mClip;
            if (mClipGroupOpen) {
                const QString id = clipId(*mClip);
                mXml.writeStartElement(QStringLiteral("g"));
                mXml.writeAttribute(QStringLiteral("clip-path"), QStringLiteral("url(#%1)").arg(id));
            }
        }
        mXml.writeStartElement(name);
    }

    // Returns the id of an equal clip among the last 16, or defines a new one. mClips only grows,
    // so index + 1 is a unique number: with 20 clips stored, the search runs from index 4 to 19,
    // clip5 to clip20. The limit keeps the search short in a drawing with many clips.
    QString clipId(const QPainterPath &clip)
    {
        constexpr std::size_t remembered = 16;
        for (std::size_t i = mClips.size() > remembered ? mClips.size() - remembered : 0; i < mClips.size(); ++i)
            if (mClips[i] == clip)
                return QStringLiteral("clip%1").arg(i + 1);
        mClips.push_back(clip);
        const QString id = QStringLiteral("clip%1").arg(mClips.size());
        // Outside every group: it is defined where nothing it clips can contain it.
        mXml.writeStartElement(QStringLiteral("clipPath"));
        mXml.writeAttribute(QStringLiteral("id"), id);
        if (const std::optional<QRectF> rect = asRectangle(clip)) {
            mXml.writeStartElement(QStringLiteral("rect"));
            writeBox(*rect);
        } else {
            mXml.writeStartElement(QStringLiteral("path"));
            mXml.writeAttribute(QStringLiteral("d"), pathData(clip));
            if (clip.fillRule() == Qt::OddEvenFill)
                mXml.writeAttribute(QStringLiteral("clip-rule"), QStringLiteral("evenodd"));
        }
        mXml.writeEndElement();
        mXml.writeEndElement();
        return id;
    }

    // Adds the attributes common to all shapes and closes the element, so the geometry must be
    // written before. Fill is written even when there is none, because SVG fills black by default.
    void finishShape(bool fillable, const QTransform &placement, bool mapped)
    {
        if (fillable && mBrush.style() != Qt::NoBrush)
            writePaint(QStringLiteral("fill"), mBrush.color());
        else
            mXml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        if (stroked())
            writeStroke();
        // A mapped shape already has the placement in its points; writing it again would apply it
        // twice.
        if (!mapped)
            writeTransform(placement);
        mXml.writeEndElement();
    }

    void writeStroke()
    {
        writePaint(QStringLiteral("stroke"), mPen.color());
        // A cosmetic pen of width 0 draws one pixel wide; its dashes count in such pixels.
        const double width = mPen.widthF() > 0 ? mPen.widthF() : 1;
        mXml.writeAttribute(QStringLiteral("stroke-width"), number(width));
        switch (mPen.capStyle()) {
        case Qt::SquareCap: mXml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("square")); break;
        case Qt::RoundCap: mXml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round")); break;
        default: mXml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("butt")); break;
        }
        switch (mPen.joinStyle()) {
        case Qt::RoundJoin: mXml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round")); break;
        case Qt::MiterJoin:
        case Qt::SvgMiterJoin:
            mXml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("miter"));
            // SVG does not accept a miter limit below 1.
            mXml.writeAttribute(QStringLiteral("stroke-miterlimit"), number(std::max(1.0, mPen.miterLimit())));
            break;
        default: mXml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("bevel")); break;
        }
        if (mPen.style() != Qt::SolidLine) {
            QStringList dashes;
            // Qt counts dashes in pen widths, SVG in user units: the pattern 4, 2 with a pen 3
            // wide becomes 12,6. The offset is scaled the same way.
            for (const double dash : mPen.dashPattern())
                dashes << number(dash * width);
            mXml.writeAttribute(QStringLiteral("stroke-dasharray"), dashes.join(QLatin1Char(',')));
            if (mPen.dashOffset() != 0)
                mXml.writeAttribute(QStringLiteral("stroke-dashoffset"), number(mPen.dashOffset() * width));
        }
    }

    // HexRgb leaves out the alpha, so it goes into a separate attribute, multiplied by the
    // painter's opacity: a half-transparent colour at opacity 0.5 gives about 0.25. Fully opaque
    // paint gets no such attribute.
    void writePaint(const QString &attribute, const QColor &colour)
    {
        mXml.writeAttribute(attribute, colour.name(QColor::HexRgb));
        const double opacity = colour.alphaF() * mOpacity;
        if (opacity < 1)
            mXml.writeAttribute(attribute + QStringLiteral("-opacity"), number(opacity));
    }

    void writeTransform(const QTransform &transform)
    {
        if (!transform.isIdentity())
            mXml.writeAttribute(QStringLiteral("transform"), matrix(transform));
    }

    void writeBox(const QRectF &r)
    {
        mXml.writeAttribute(QStringLiteral("x"), number(r.x()));
        mXml.writeAttribute(QStringLiteral("y"), number(r.y()));
        mXml.writeAttribute(QStringLiteral("width"), number(r.width()));
        mXml.writeAttribute(QStringLiteral("height"), number(r.height()));
    }

    QXmlStreamWriter mXml;
    QString mTitle;
    QString mDescription;
    QSize mSize;
    int mDpi;

    QPen mPen;
    QBrush mBrush;
    double mOpacity = 1;
    bool mAntialiased = false;
    QTransform mTransform;
    // In picture pixels, unlike the shapes; empty means that nothing is clipped. It takes effect
    // only together with mClipEnabled.
    std::optional<QPainterPath> mClip;
    bool mClipEnabled = true;
    bool mClipChanged = false;
    bool mClipGroupOpen = false;
    // Every clip defined so far, in the order of the ids.
    std::vector<QPainterPath> mClips;
};

SvgWriter::SvgWriter(QIODevice &out, QSize size, int dpi, QString title, QString description)
    : mSize(size), mDpi(dpi),
      mEngine(std::make_unique<SvgPaintEngine>(out, std::move(title), std::move(description), size, dpi))
{
}

SvgWriter::~SvgWriter() = default;

// The same engine serves each call, with its stream and clip list, and stays owned by the writer.
QPaintEngine *SvgWriter::paintEngine() const
{
    return mEngine.get();
}

int SvgWriter::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return mSize.width();
    case PdmHeight: return mSize.height();
    // Pixels divided by dots per inch give inches, times 25.4 millimetres: 800 pixels at 96 dpi
    // are 211.67, rounded to 212.
    case PdmWidthMM: return qRound(mSize.width() * 25.4 / mDpi);
    case PdmHeightMM: return qRound(mSize.height() * 25.4 / mDpi);
    case PdmNumColors: return std::numeric_limits<int>::max();
    case PdmDepth: return 32;
    // Logical and physical resolution are the same, so sizes in points follow the dpi given to the
    // constructor and not a screen.
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return mDpi;
    case PdmDevicePixelRatio: return 1;
    // Qt asks for this ratio as an integer in fixed point, so a ratio of 1 is the scale factor
    // itself.
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

} // namespace thermex::files
