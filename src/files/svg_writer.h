#ifndef THERMEX_FILES_SVG_WRITER_H
#define THERMEX_FILES_SVG_WRITER_H

#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;

namespace thermex::files {

class SvgPaintEngine;

// A surface a QPainter paints an SVG 1.1 picture on, in vectors: shapes with their pens and
// brushes, texts as text (searchable, in the painter's font), images as embedded PNG. The
// picture is size pixels at dpi and goes to out, finished when the painter ends; title and
// description are its own, which viewers and screen readers show.
class SvgWriter : public QPaintDevice
{
public:
    SvgWriter(QIODevice &out, QSize size, int dpi, QString title, QString description);
    ~SvgWriter() override;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize mSize;
    int mDpi;
    std::unique_ptr<SvgPaintEngine> mEngine;
};

} // namespace thermex::files

#endif
