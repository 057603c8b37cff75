#include "files/chart_output.h"

#include "files/svg_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

namespace thermex::files {

QString IMAGEFILENAME(const QDateTime &localTime, int32_t number)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    return QStringLiteral("%1_%2_%3_%4_%5_%6_image.jpg")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(time.hour())
        .arg(time.minute())
        .arg(number);
}

QString writeJpegFile(const QImage &image, const QString &fileName)
{
    return writeImageFile(image, fileName, "jpg");
}

namespace {

QString cannotSave(const QString &fileName, const QString &reason)
{
    return QCoreApplication::translate("Files", "Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace

QString writeImageFile(const QImage &image, const QString &fileName, const char *format)
{
    const auto failed = [&fileName](const QString &reason) { return cannotSave(fileName, reason); };
    // Nothing reaches the name unless commit() succeeds; an unfinished file is discarded.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // A write the file refused (a full disk) is the file's to tell, once what it holds has met
        // the disk; the writer only knows that it failed.
        file.flush();
        return failed(file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString());
    }
    if (!file.commit())
        return failed(file.errorString());
    return {};
}

QString writeSvgFile(const QString &fileName, const QSize &size, int dpi, const QString &caption,
                     const std::function<void(QPaintDevice &)> &draw)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return cannotSave(fileName, file.errorString());
    {
        SvgWriter svg(file, size, dpi, caption, caption);
        draw(svg);
    }
    // A write that failed on the way is the file's to tell.
    if (!file.commit())
        return cannotSave(fileName, file.errorString());
    return {};
}

QRect PRINTRECT(int pageWidth, int pageHeight, int dpiX)
{
    const int margin = dpiX / 2;
    return QRect(QPoint(0, 0), QSize(pageWidth - margin, pageHeight / 2));
}

} // namespace thermex::files
