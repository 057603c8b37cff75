/*
 * Works out where the user's files live by default, and keeps a handful of preferences in the
 * user's settings. defaultFilesFolder decides between the program's folder and the user's own,
 * using installedExamplesFolder to recognise an installed program; makeMeasureFolder then fills a
 * new measurement folder. The remaining functions pair a reader with a writer on shared keys. A
 * reader checks what it finds and falls back to a default, so a missing or damaged setting does
 * not reach the caller.
 */
#include "app/user_folders.h"

#include "app/program_state.h"
#include "settings/user_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace thermex::app {

QString installedExamplesFolder(const QString &programFolder)
{
#ifdef Q_OS_WIN
    return QDir::cleanPath(programFolder + QStringLiteral("examples"));
#else
    // The folder is joined as plain text, so it must end with its separator: /usr/bin/ gives
    // /usr/share/thermex/examples once cleanPath has resolved the "..".
    return QDir::cleanPath(programFolder + QStringLiteral("../share/thermex/examples"));
#endif
}

QString usersOwnFolder()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    return QDir::homePath();
#endif
}

QString defaultFilesFolder(const QString &programFolder, const QString &homeFolder)
{
    // An empty program folder stands for the current one.
    const bool installed = QFileInfo(installedExamplesFolder(programFolder)).isDir();
    // Returned exactly as given: TMAIN compares the result with its MAINPATH, and takes a
    // difference to mean that the folders have yet to be made.
    if (!installed && QFileInfo(programFolder.isEmpty() ? QStringLiteral(".") : programFolder).isWritable())
        return programFolder;
    return QDir::toNativeSeparators(QDir(homeFolder).filePath(QStringLiteral("thermex"))) + BBS;
}

bool makeMeasureFolder(const QString &folder, const QString &examplesFolder)
{
    QDir dir(folder);
    // An existing folder is left alone, so examples the user has deleted do not come back at the
    // next start.
    if (dir.exists())
        return true;
    // Making "." creates the folder itself together with any missing parents.
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    // In a folder of their own: a class's *.txt in the measurement folder takes in its runs alone.
    const QDir examples(examplesFolder);
    // A missing examples folder gives an empty list, and then no empty examples/ is made.
    const QStringList names = examples.entryList(QDir::Files);
    if (!names.isEmpty() && dir.mkdir(QStringLiteral("examples")))
        for (const QString &name : names)
            QFile::copy(examples.filePath(name), dir.filePath(QStringLiteral("examples/") + name));
    return true;
}

namespace {
// These keys name values already stored for users; renaming one makes its saved value unreachable.
const QString kLastMeasureFolder = QStringLiteral("lastMeasureFolder");
const QString kContinueRunWithin = QStringLiteral("continueRunWithinSeconds");
const QString kLiveScale = QStringLiteral("liveScale");
const QString kScrollSeconds = QStringLiteral("scrollSeconds");
const QString kImageAsFolder = QStringLiteral("imageSaveFolder");
const QString kLargeText = QStringLiteral("largeText");
const QString kCsvSeparator = QStringLiteral("csvSeparator");
const QString kCsvDecimal = QStringLiteral("csvDecimal");
constexpr std::chrono::seconds kContinueRunWithinAtFirst{60};
using settings::userSettings;
} // namespace

QString measureFolderToOffer(const QString &defaultFolder)
{
    const QString last = userSettings().value(kLastMeasureFolder).toString();
    // A folder that is gone, say on an unplugged drive, is passed over but stays in the settings,
    // so it is offered again once it is back.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : defaultFolder;
}

void rememberMeasureFolder(const QString &folder)
{
    userSettings().setValue(kLastMeasureFolder, folder);
}

std::chrono::seconds continueRunWithin()
{
    bool number = false;
    const qlonglong seconds = userSettings().value(kContinueRunWithin).toLongLong(&number);
    // Zero is a valid choice and is kept. A missing value, text that is no number, or a negative
    // such as -5 gives 60 s.
    return number && seconds >= 0 ? std::chrono::seconds(seconds) : kContinueRunWithinAtFirst;
}

void rememberContinueRunWithin(std::chrono::seconds within)
{
    userSettings().setValue(kContinueRunWithin, static_cast<qlonglong>(within.count()));
}

data::LiveView rememberedLiveView()
{
    // Starts from the defaults of LiveView and overrides only what is recognised; "grow" or an
    // unknown word leaves the scale as it was.
    data::LiveView view;
    const QString scale = userSettings().value(kLiveScale).toString();
    if (scale == QLatin1String("follow"))
        view.scale = data::LiveScale::Follow;
    else if (scale == QLatin1String("scroll"))
        view.scale = data::LiveScale::Scroll;
    bool number = false;
    const int seconds = userSettings().value(kScrollSeconds).toInt(&number);
    if (number && seconds > 0)
        view.scrollSeconds = seconds;
    return view;
}

void rememberLiveView(const data::LiveView &view)
{
    const char *scale = view.scale == data::LiveScale::Follow ? "follow" : view.scale == data::LiveScale::Scroll ? "scroll" : "grow";
    userSettings().setValue(kLiveScale, QLatin1String(scale));
    // Stored whatever the scale, so the window length survives a session spent in Grow or Follow.
    userSettings().setValue(kScrollSeconds, view.scrollSeconds);
}

QString rememberedImageFolder(const QString &imageFolder)
{
    const QString last = userSettings().value(kImageAsFolder).toString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : imageFolder;
}

void rememberImageFolder(const QString &folder)
{
    userSettings().setValue(kImageAsFolder, folder);
}

bool rememberedLargeText()
{
    return userSettings().value(kLargeText, false).toBool();
}

void rememberLargeText(bool large)
{
    userSettings().setValue(kLargeText, large);
}

std::optional<files::TableFormat> rememberedTableFormat()
{
    const QString separator = userSettings().value(kCsvSeparator).toString();
    const QString decimal = userSettings().value(kCsvDecimal).toString();
    // Both settings must be one of the listed single characters, which also guarantees that at(0)
    // below has a character to read.
    const bool known = (separator == QLatin1String(",") || separator == QLatin1String(";")) &&
                       (decimal == QLatin1String(",") || decimal == QLatin1String("."));
    if (!known)
        return std::nullopt;
    return files::TableFormat{separator.at(0).toLatin1(), decimal.at(0).toLatin1()};
}

void rememberTableFormat(std::optional<files::TableFormat> format)
{
    if (!format) {
        // With both keys gone the reader finds empty strings and returns nothing, which stands for
        // no CSV choice.
        userSettings().remove(kCsvSeparator);
        userSettings().remove(kCsvDecimal);
        return;
    }
    // Written as one-character strings, the form rememberedTableFormat compares with.
    userSettings().setValue(kCsvSeparator, QString(QLatin1Char(format->separator)));
    userSettings().setValue(kCsvDecimal, QString(QLatin1Char(format->decimal)));
}

} // namespace thermex::app
