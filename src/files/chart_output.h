#pragma once
// Where the chart goes when it leaves the screen: the name and content of an image file and the
// chart's place on a printed page. Qt's image writer, no widgets.

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

class QPaintDevice;

namespace thermex::files {

// year_month_day_hour_minute_number_image.jpg from the local time, numbers without leading zeros.
// Seconds are left out: images saved within one minute differ by their number.
QString IMAGEFILENAME(const QDateTime &localTime, int32_t number);

// Writes image as a JPEG file at the codec's default quality. The file appears under its name
// only once it is complete, replacing any file there. Returns why it could not be written, naming
// the file; empty when it was.
QString writeJpegFile(const QImage &image, const QString &fileName);
// The same in another of Qt's image formats ("png", "jpg").
QString writeImageFile(const QImage &image, const QString &fileName, const char *format);
// An SVG picture of size pixels at dpi, which draw paints in vectors; caption is its title and
// description, which viewers and screen readers show. Written and answered as writeImageFile is.
QString writeSvgFile(const QString &fileName, const QSize &size, int dpi, const QString &caption,
                     const std::function<void(QPaintDevice &)> &draw);

// The chart's rectangle on a printed page, in printer pixels: from the top-left corner to half an
// inch short of the right edge and down to the middle of the page. Right and bottom are exclusive.
QRect PRINTRECT(int pageWidth, int pageHeight, int dpiX);

} // namespace thermex::files
