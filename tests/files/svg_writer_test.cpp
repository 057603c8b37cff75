/*
 * The test paints on an SvgWriter through QPainter, then parses the SVG it produced and checks it
 * element by element. readPicture turns the bytes into a Picture, whose drawn elements stand in
 * document order, and the table of expected elements follows the order of the painter calls.
 * Painter state such as the transform, clip and pen carries over from one call to the next, so
 * moving or removing a call changes what later rows must expect.
 */
#include "files/svg_writer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using thermex::files::SvgWriter;

namespace {

// A drawn element as a viewer sees it: its attributes, its text and the rectangle that clips it
// ("x,y,w,h"; empty when nothing does).
struct Drawn {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    QString clip;
};

// Whatever is not the root, a title, a description, a clip definition or a group ends up in drawn,
// so an unexpected element shows as a wrong count. The error is empty when the XML is well-formed.
struct Picture {
    QXmlStreamAttributes root;
    QString title, description;
    std::vector<Drawn> drawn;
    QString error;
};

// Reads the stream once, front to back, so a clipPath has to come before the group that refers to
// it; an unknown id gives an empty clip. Groups are taken as not nested, since the end of one
// clears the clip.
Picture readPicture(const QByteArray &svg)
{
    Picture picture;
    std::map<QString, QString> clipRects;
    QXmlStreamReader xml(svg);
    QString clipId, clip;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("g"))
            clip.clear();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        // Taken before the branches, because readElementText moves the reader on to the element's
        // end, where the attributes are gone.
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == QLatin1String("svg")) {
            picture.root = attributes;
        } else if (name == QLatin1String("title")) {
            picture.title = xml.readElementText();
        } else if (name == QLatin1String("desc")) {
            picture.description = xml.readElementText();
        } else if (name == QLatin1String("clipPath")) {
            clipId = attributes.value("id").toString();
        } else if (!clipId.isEmpty()) {
            // A set clipId means that the element just reached is the first child of a clipPath.
            EXPECT_EQ(name, QLatin1String("rect")) << "a clip rectangle stays a rectangle";
            clipRects[clipId] = QStringList{attributes.value("x").toString(), attributes.value("y").toString(),
                                            attributes.value("width").toString(), attributes.value("height").toString()}
                                    .join(QLatin1Char(','));
            clipId.clear();
            // The first call goes to the end of the rect, the second to the end of the clipPath
            // around it.
            xml.skipCurrentElement();
            xml.skipCurrentElement();
        } else if (name == QLatin1String("g")) {
            const QString url = attributes.value("clip-path").toString();
            // Strips "url(#" and ")": "url(#c1)" has 8 characters, so mid(5, 2) leaves "c1". A
            // group without a clip-path gives an empty id and with it an empty clip.
            clip = clipRects[url.mid(5, url.size() - 6)];
        } else {
            const QString text = name == QLatin1String("text") ? xml.readElementText() : QString();
            picture.drawn.push_back({name, attributes, text, clip});
        }
    }
    if (xml.hasError())
        picture.error = xml.errorString();
    return picture;
}

// The attributes an element must have; a null value: one it must not have.
using Expected = std::vector<std::pair<const char *, const char *>>;

// Attributes that are not listed are not checked. A null value asks for absence, which an empty
// attribute would not meet.
void expectAttributes(const QXmlStreamAttributes &attributes, const Expected &expected)
{
    for (const auto &[name, value] : expected) {
        SCOPED_TRACE(name);
        if (value)
            EXPECT_EQ(attributes.value(QLatin1String(name)).toString(), QString::fromUtf8(value));
        else
            EXPECT_FALSE(attributes.hasAttribute(QLatin1String(name)));
    }
}

TEST(SvgWriter, ShapesTextsAndImagesKeepTheirPensBrushesTransformsAndClips)
{
    QImage pixels(2, 1, QImage::Format_ARGB32);
    pixels.setPixel(0, 0, qRgb(255, 0, 0));
    // The half-transparent pixel shows whether alpha survives the way through the file.
    pixels.setPixel(1, 0, qRgba(0, 0, 255, 128));
    QBuffer out;
    // The block ends the painter first and then the writer, so the output is read only after
    // painting is over.
    out.open(QIODevice::WriteOnly);
    {
        SvgWriter svg(out, QSize(200, 100), 96, QStringLiteral("a<b & c"), QStringLiteral("d\"e' > f"));
        QPainter painter(&svg);
        painter.setRenderHint(QPainter::Antialiasing);
        // Qt's dash line is 4 pen widths on and 2 off, which at width 2 gives the expected "8,4".
        painter.setPen(QPen(QColor(255, 0, 0), 2, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{{0, 0}, {10, 5}, {20, 0}});

        painter.translate(10, 20);
        // From here a point (x, y) lands at (10 + 2x, 20 + 2y). The rectangle keeps its own
        // coordinates and carries the matrix, while the cosmetic line from (0,0) to (5,0) is
        // written as 10,20 to 20,20.
        painter.scale(2, 2);
        painter.setPen(Qt::NoPen);
        // An alpha of 51 out of 255 is the expected opacity of 0.2.
        painter.setBrush(QColor(0, 0, 255, 51));
        painter.drawRect(QRectF(1, 2, 3, 4));
        painter.setPen(QPen(Qt::green, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF{{0, 0}, {5, 0}});
        painter.resetTransform();

        painter.setClipRect(QRectF(5, 5, 50, 40));
        painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::yellow);
        painter.drawEllipse(QRectF(0, 0, 20, 10));
        painter.translate(30, 0);
        // Moved by 30, this rectangle spans 30 to 130 across and 0 to 100 down. The first clip
        // spans 5 to 55 and 5 to 45, so 30,5,25,40 remains.
        painter.setClipRect(QRectF(0, 0, 100, 100), Qt::IntersectClip);
        QPainterPath triangle;
        triangle.moveTo(0, 0);
        triangle.lineTo(10, 0);
        triangle.lineTo(0, 10);
        // Closing adds the line back to the start, the last "L30 0" of the expected path.
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.setClipping(false);

        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        font.setBold(true);
        font.setItalic(true);
        painter.setFont(font);
        painter.setPen(QColor(0x12, 0x34, 0x56));
        // The translation by 30 is still in force although clipping is off, so the text's x is 7 +
        // 30 = 37.
        painter.drawText(QPointF(7, 30), QStringLiteral("a<b & c"));
        // A rotation cannot be folded into the position as a translation can: the text stays at
        // 0,0 and the matrix carries both the turn and the shift by 30.
        painter.rotate(-90);
        painter.drawText(QPointF(0, 0), QStringLiteral("U"));
        painter.resetTransform();

        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawPolyline(QPolygonF{{0, 10}, {10, 10}});
        painter.drawImage(QRectF(100, 50, 20, 10), pixels);
    }
    const Picture picture = readPicture(out.data());
    ASSERT_TRUE(picture.error.isEmpty()) << picture.error.toStdString() << "\n" << out.data().toStdString();
    expectAttributes(picture.root, {{"version", "1.1"}, {"width", "200"}, {"height", "100"}, {"viewBox", "0 0 200 100"}});
    EXPECT_EQ(picture.title, QStringLiteral("a<b & c"));
    EXPECT_EQ(picture.description, QStringLiteral("d\"e' > f"));

    // One row for each drawn element, in painting order.
    const struct {
        const char *name;
        Expected attributes;
        const char *text, *clip;
    } cases[] = {
        // Dashes count in pen widths.
        {"polyline",
         {{"points", "0,0 10,5 20,0"}, {"fill", "none"}, {"stroke", "#ff0000"}, {"stroke-width", "2"},
          {"stroke-linecap", "round"}, {"stroke-linejoin", "round"}, {"stroke-dasharray", "8,4"}, {"transform", nullptr}},
         "", ""},
        {"rect",
         {{"x", "1"}, {"y", "2"}, {"width", "3"}, {"height", "4"}, {"fill", "#0000ff"}, {"fill-opacity", "0.2"},
          {"stroke", nullptr}, {"transform", "matrix(2 0 0 2 10 20)"}},
         "", ""},
        // A cosmetic pen stays one pixel wide: what it draws is in the picture's pixels.
        {"polyline",
         {{"points", "10,20 20,20"}, {"stroke", "#00ff00"}, {"stroke-width", "1"}, {"stroke-linecap", "square"},
          {"stroke-linejoin", "bevel"}, {"stroke-dasharray", nullptr}, {"transform", nullptr}},
         "", ""},
        {"ellipse",
         {{"cx", "10"}, {"cy", "5"}, {"rx", "10"}, {"ry", "5"}, {"fill", "#ffff00"}, {"stroke", "#000000"},
          {"stroke-width", "1.5"}, {"stroke-linecap", "butt"}, {"stroke-linejoin", "miter"}, {"stroke-miterlimit", "2"}},
         "", "5,5,50,40"},
        // The second clip rectangle in the translated coordinates, cut by the first.
        // A translation moves the shape itself.
        {"path", {{"d", "M30 0 L40 0 L30 10 L30 0"}, {"fill-rule", "evenodd"}, {"transform", nullptr}}, "", "30,5,25,40"},
        {"text",
         {{"x", "37"}, {"y", "30"}, {"font-family", "'DejaVu Sans', sans-serif"}, {"font-size", "12"},
          {"font-weight", "700"}, {"font-style", "italic"}, {"fill", "#123456"}, {"transform", nullptr}},
         "a<b & c", ""},
        {"text", {{"x", "0"}, {"y", "0"}, {"transform", "matrix(0 -1 1 0 30 0)"}}, "U", ""},
        // Aliased, Qt strokes the pixels right of and below the line.
        {"polyline", {{"points", "0.5,10.5 10.5,10.5"}, {"stroke-width", "1"}}, "", ""},
        {"image", {{"x", "100"}, {"y", "50"}, {"width", "20"}, {"height", "10"}, {"transform", nullptr}}, "", ""},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(picture.drawn.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << i << ": " << cases[i].name);
        const Drawn &drawn = picture.drawn[i];
        EXPECT_EQ(drawn.name, QLatin1String(cases[i].name));
        expectAttributes(drawn.attributes, cases[i].attributes);
        EXPECT_EQ(drawn.text, QString::fromUtf8(cases[i].text));
        EXPECT_EQ(drawn.clip, QLatin1String(cases[i].clip));
    }

    // The image was painted last, so it is the last element drawn.
    const QString href = picture.drawn.back().attributes.value("xlink:href").toString();
    ASSERT_TRUE(href.startsWith(QLatin1String("data:image/png;base64,"))) << href.left(40).toStdString();
    // The prefix checked above is 22 characters long; the Base64 data starts right after it.
    const QImage embedded = QImage::fromData(QByteArray::fromBase64(href.mid(22).toLatin1()), "PNG");
    // Images of different formats compare as unequal, and the decoder chooses its own, so the
    // decoded one is converted first.
    EXPECT_EQ(embedded.convertToFormat(QImage::Format_ARGB32), pixels);
}

} // namespace
