/*
 * Writes the samples of a run to a file one by one, and later summarises, trims or renames such a
 * file. start() opens the file and gives its descriptor to a Writer; append() writes on the
 * caller's thread, then wakes the Writer's thread to sync. An error on either side ends in fail(),
 * which drops the Writer and keeps the reason. The two threads share two flags under a mutex and
 * one atomic errno. The free functions read the file afresh and count only text that ends in a
 * line feed.
 */
#include "files/run_journal.h"

#include "files/error_reason.h"
#include "files/measurement_file.h"
#include "files/system_file.h"
#include "lang/words.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

namespace thermex::files {

namespace {

// Loops because write() may take only part of the bytes: if 30 of 52 go out, the next turn sends
// the other 22. A result of 0 is reported as ENOSPC, so a call that makes no progress ends the
// loop instead of repeating for ever.
bool writeAll(int fd, std::string_view bytes, int &error)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

// The open file and the thread that syncs it: the caller only writes into the page cache, which
// survives the process; the sync, which can take milliseconds, makes it survive a power cut.
class RunJournal::Writer {
public:
    Writer(int fd, std::filesystem::path folder) : mFd(fd), mFolder(std::move(folder)), mThread([this] { run(); }) {}

    ~Writer()
    {
        {
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mWake.notify_one();
        mThread.join();
        ::close(mFd);
    }

    int fd() const { return mFd; }
    // errno of a sync that failed, 0 while all went well.
    int syncFailure() const { return mSyncFailure.load(std::memory_order_relaxed); }

    void requestSync()
    {
        {
            std::lock_guard lock(mMutex);
            mSyncWanted = true;
        }
        mWake.notify_one();
    }

private:
    void run()
    {
        bool folderSynced = false;
        std::unique_lock lock(mMutex);
        for (;;) {
            mWake.wait(lock, [this] { return mSyncWanted || mStop; });
            // Stop counts only when no sync is pending, so a sync already requested still runs
            // before the destructor's join returns and the descriptor is closed.
            if (!mSyncWanted)
                return;
            // Cleared before the sync: a request that arrives meanwhile sets it again and brings
            // another round, while several requests during one sync share the next.
            mSyncWanted = false;
            lock.unlock();
            if (syncFileData(mFd) != 0)
                mSyncFailure.store(errno, std::memory_order_relaxed);
            // The new file's name must reach the disk too.
            if (!folderSynced) {
                syncFolder(mFolder);
                folderSynced = true;
            }
            lock.lock();
        }
    }

    const int mFd;
    const std::filesystem::path mFolder;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mSyncWanted = false, mStop = false;
    std::atomic<int> mSyncFailure{0};
    std::thread mThread; // last: starts once everything above exists
};

RunJournal::RunJournal() = default;
RunJournal::~RunJournal() = default;

bool RunJournal::start(const std::filesystem::path &file, bool peltier, const data::DATA_T &firstSample)
{
    // Resets mRecords to 0, which is what makes append() put the header before the first sample.
    forget();
    mFile = file;
    mPeltier = peltier;
    const int fd = openForWriting(file);
    if (fd < 0)
        return fail(reasonOf(errno));
    mWriter = std::make_unique<Writer>(fd, file.parent_path().empty() ? "." : file.parent_path());
    // Header and first sample go in one write, so no journal ever lacks a sample.
    return append(firstSample);
}

bool RunJournal::append(const data::DATA_T &sample)
{
    if (!mWriter)
        return false;
    mLine.clear();
    if (mRecords == 0)
        appendHeaderLine(mLine, mPeltier);
    appendRecordLine(mLine, mPeltier, sample);
    int error = 0;
    if (!writeAll(mWriter->fd(), mLine, error))
        return fail(reasonOf(error));
    ++mRecords;
    // Where a folder can be deleted with an open file in it (it can on Linux), writing goes on
    // into nothing: the file is no longer linked.
    struct stat status {};
    if (::fstat(mWriter->fd(), &status) == 0 && status.st_nlink == 0)
        return fail(lang::translate("Files", "the file or its folder was removed"));
    // This error stems from an earlier request, since the sync for the sample just written is only
    // asked for below.
    if (const int syncError = mWriter->syncFailure())
        return fail(reasonOf(syncError));
    mWriter->requestSync();
    return true;
}

// Leaves mWriter empty, so append() refuses samples for an adopted file; only its path and count
// are kept.
void RunJournal::adopt(const std::filesystem::path &file, int64_t records)
{
    forget();
    mFile = file;
    mRecords = records;
}

void RunJournal::remove()
{
    // Copied first because forget() clears mFile; forget() also closes the descriptor before the
    // file is deleted.
    const std::filesystem::path file = mFile;
    forget();
    std::error_code ignored; // a journal that is already gone is as good as removed
    if (!file.empty())
        std::filesystem::remove(file, ignored);
}

void RunJournal::forget()
{
    // Joins the sync thread, so this can wait for a sync still under way.
    mWriter.reset();
    mFile.clear();
    mRecords = 0;
    mError.clear();
}

// Keeps mFile and mRecords, so remove() can still delete the file after a failure. The constant
// false lets callers return the call itself.
bool RunJournal::fail(const std::string &reason)
{
    mWriter.reset();
    mError = reason;
    return false;
}

std::string completeJournalText(std::string_view text)
{
    // For the eight bytes H CR LF R 1 CR LF R the last line feed is at index 6, so seven bytes
    // stay. Without a line feed the result is empty.
    const std::size_t lastLineEnd = text.find_last_of('\n');
    return std::string(lastLineEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastLineEnd + 1));
}

std::optional<std::string> readCompleteJournal(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return completeJournalText(text);
}

std::optional<JournalSummary> summariseJournal(const std::filesystem::path &file, std::string &error)
{
    std::error_code status;
    if (!std::filesystem::exists(file, status))
        return std::nullopt;
    const std::optional<std::string> text = readCompleteJournal(file);
    if (!text) {
        error = lang::translate("Files", "cannot read it");
        return std::nullopt;
    }
    JournalSummary summary;
    std::string_view rest = *text;
    bool header = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // The text ends in a line feed, so end is never npos here and end + 1 stays within rest.
        rest.remove_prefix(end + 1);
        if (header) {
            summary.peltier = line.find("I [A]") != std::string_view::npos;
            header = false;
        } else if (!isBlankLine(line)) {
            ++summary.records;
            // from_chars skips no spaces, so leading padding is stepped over first. A line that is
            // not blank has a character other than a space, so start is valid.
            const std::size_t start = line.find_first_not_of(' ');
            double time = 0;
            std::from_chars(line.data() + start, line.data() + line.size(), time);
            summary.lastTime = time;
        }
    }
    return summary;
}

bool dropIncompleteRecord(const std::filesystem::path &file, std::string &error)
{
    const std::optional<std::string> text = readCompleteJournal(file);
    if (!text) {
        error = lang::translate("Files", "cannot read it");
        return false;
    }
    std::error_code status;
    if (std::filesystem::file_size(file, status) == text->size())
        return true;
    std::filesystem::resize_file(file, text->size(), status);
    if (status)
        error = status.message();
    return !status;
}

std::optional<std::filesystem::path> setJournalAside(const std::filesystem::path &file, std::string &error)
{
    const std::tm local = localTime(lastWritten(file).value_or(std::time(nullptr)));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, " %Y-%m-%d %H-%M-%S", &local);

    const std::string stem = file.stem().string() + stamp;
    // The first try has no number; a taken name leads to the same stem with (2), then (3), up to
    // (999), before the extension.
    for (int copy = 1; copy < 1000; ++copy) {
        std::filesystem::path aside = file;
        aside.replace_filename(stem + (copy > 1 ? " (" + std::to_string(copy) + ")" : std::string()) +
                               file.extension().string());
        std::error_code failure;
        if (std::filesystem::exists(aside, failure))
            continue;
        std::filesystem::rename(file, aside, failure);
        if (failure) {
            error = failure.message();
            return std::nullopt;
        }
        return aside;
    }
    error = lang::translate("Files", "too many journals set aside with the same time");
    return std::nullopt;
}

} // namespace thermex::files
