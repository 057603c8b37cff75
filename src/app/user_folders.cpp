#include "app/user_folders.h"

#include "app/program_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace thermex::app {

QString installedExamplesFolder(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("../share/thermex/examples"));
}

QString defaultFilesFolder(const QString &programFolder, const QString &homeFolder)
{
    // An empty program folder stands for the current one.
    const bool installed = QFileInfo(installedExamplesFolder(programFolder)).isDir();
    if (!installed && QFileInfo(programFolder.isEmpty() ? QStringLiteral(".") : programFolder).isWritable())
        return programFolder;
    return QDir::toNativeSeparators(QDir(homeFolder).filePath(QStringLiteral("thermex"))) + BBS;
}

bool makeMeasureFolder(const QString &folder, const QString &examplesFolder)
{
    QDir dir(folder);
    if (dir.exists())
        return true;
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    const QDir examples(examplesFolder);
    for (const QString &name : examples.entryList(QDir::Files))
        QFile::copy(examples.filePath(name), dir.filePath(name));
    return true;
}

} // namespace thermex::app
