/*
 * Carries out one small set of file operations in two versions, the preprocessor choosing the
 * Windows C runtime's wide calls or the POSIX ones, with the same signatures and failure values in
 * both. The functions share no state. Their order matters only for a durable save: write through
 * the descriptor, sync it, then sync the folder that holds the new name. Streams and descriptors
 * handed out are the caller's to close.
 */
#include "files/system_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <string>
#else
#include <unistd.h>
#endif

namespace thermex::files {

#ifdef _WIN32

std::FILE *openFile(const std::filesystem::path &file, const char *mode)
{
    // Widened byte by byte, which holds for ASCII modes such as "rb".
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(file.c_str(), wideMode.c_str());
}

// The C runtime's fopen knows no "x": the exclusive creation goes through _wopen.
std::FILE *createNewFile(const std::filesystem::path &file)
{
    const int fd = ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE *stream = ::_fdopen(fd, "wb");
    // Once _fdopen succeeds, the stream owns fd and fclose closes it; only after a failure must it
    // be closed here.
    if (!stream)
        ::_close(fd);
    return stream;
}

int openForWriting(const std::filesystem::path &file)
{
    return ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

int syncFileData(int fd)
{
    return ::_commit(fd);
}

// NTFS journals its folders: a new name survives a power cut without a sync of the folder.
void syncFolder(const std::filesystem::path &) {}

std::optional<std::time_t> lastWritten(const std::filesystem::path &file)
{
    struct _stat64 status {};
    if (::_wstat64(file.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_mtime;
}

std::tm localTime(std::time_t time)
{
    // Microsoft's localtime_s takes the result first, the reverse of localtime_r.
    std::tm local{};
    ::localtime_s(&local, &time);
    return local;
}

#else

std::FILE *openFile(const std::filesystem::path &file, const char *mode)
{
    return std::fopen(file.c_str(), mode);
}

std::FILE *createNewFile(const std::filesystem::path &file)
{
    return std::fopen(file.c_str(), "wbx");
}

int openForWriting(const std::filesystem::path &file)
{
    // The umask takes bits away from 0666: with 022 the file gets 0644.
    return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int syncFileData(int fd)
{
    return ::fdatasync(fd);
}

void syncFolder(const std::filesystem::path &folder)
{
    // Best effort: a folder that cannot be opened is passed over, and the caller is not told.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::optional<std::time_t> lastWritten(const std::filesystem::path &file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_mtime;
}

std::tm localTime(std::time_t time)
{
    std::tm local{};
    ::localtime_r(&time, &local);
    return local;
}

#endif

} // namespace thermex::files
