#pragma once
// File names between the window, which holds them as QString, and the file code, which takes
// std::filesystem::path: UTF-16 on Windows, where a narrow path would be read in the wrong code
// page; the file system's 8-bit encoding elsewhere.

#include <QDir>
#include <QFile>
#include <QString>

#include <filesystem>

namespace thermex::app {

inline std::filesystem::path onDisk(const QString &fileName)
{
#ifdef Q_OS_WIN
    return fileName.toStdWString();
#else
    return QFile::encodeName(fileName).toStdString();
#endif
}

// The name as the user reads it in a message.
inline QString shownName(const std::filesystem::path &file)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QString::fromStdWString(file.native()));
#else
    return QDir::toNativeSeparators(QFile::decodeName(file.c_str()));
#endif
}

} // namespace thermex::app
