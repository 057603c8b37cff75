#pragma once
// The few file operations that the C library spells differently on Windows, where a path is wide
// and the POSIX calls for syncing, exclusive creation and local time are missing.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

namespace thermex::files {

// fopen with a path of either width; mode is plain fopen's ("rb", "wb").
std::FILE *openFile(const std::filesystem::path &file, const char *mode);

// A new file for writing, created only when no file of that name exists (errno EEXIST otherwise).
std::FILE *createNewFile(const std::filesystem::path &file);

// A file descriptor for writing from the start, not inherited by child processes; -1 with errno.
int openForWriting(const std::filesystem::path &file);

// Brings the file's data to the disk; 0, or -1 with errno.
int syncFileData(int fd);

// Brings a new name in the folder to the disk where the folder must be synced for that.
void syncFolder(const std::filesystem::path &folder);

// When the file was last written, as calendar time.
std::optional<std::time_t> lastWritten(const std::filesystem::path &file);

// The local broken-down time, thread-safe.
std::tm localTime(std::time_t time);

} // namespace thermex::files
