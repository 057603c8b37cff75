#pragma once
// The run journal: every sample of a run goes to disk as it arrives, as a measurement file of the
// run's kind, so a crash or a power cut loses at most the sample being written. Writing happens on
// the caller's thread and takes microseconds; the sync to disk runs on the journal's own thread.
// No Qt, no widgets.

#include "data/data_log.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace thermex::files {

// Named so that a user who looks into the measurement folder understands it.
inline constexpr std::string_view kJournalName = "thermex-unsaved-run.txt";

class RunJournal {
public:
    RunJournal();
    ~RunJournal(); // stops writing; the file stays
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    // Starts the journal of a run at file: the header of its kind and its first sample. Whatever
    // the journal held before is forgotten, not deleted. false when the file cannot be written;
    // error() says why.
    bool start(const std::filesystem::path &file, bool peltier, const data::DATA_T &firstSample);
    // One more sample, at once; its sync to disk follows. false once the journal cannot be
    // written any more (error() says why): it then stops taking samples.
    bool append(const data::DATA_T &sample);
    // Takes charge of a journal that an earlier process left, so that it is removed like one of
    // ours once its samples are saved or discarded.
    void adopt(const std::filesystem::path &file, int64_t records);
    // The samples are saved or discarded: the file is deleted.
    void remove();
    // Forgets the file without touching it.
    void forget();

    bool writing() const { return mWriter != nullptr; }
    bool failed() const { return !mError.empty(); }
    const std::string &error() const { return mError; }
    // Empty when there is no journal.
    const std::filesystem::path &file() const { return mFile; }
    int64_t records() const { return mRecords; }

private:
    class Writer;
    bool fail(const std::string &reason);

    std::unique_ptr<Writer> mWriter;
    std::filesystem::path mFile;
    bool mPeltier = true;
    int64_t mRecords = 0;
    std::string mError;
    std::string mLine; // reused, so a sample costs no allocation
};

// A journal found on disk, as far as its last complete line.
struct JournalSummary {
    bool peltier = false;
    int64_t records = 0;
    double lastTime = 0; // TIME of the last complete record, s
};

// Nothing when there is no file. error is set when it exists but cannot be read.
std::optional<JournalSummary> summariseJournal(const std::filesystem::path &file, std::string &error);

// The journal's text up to and including its last complete line: a record that a crash cut short
// is not a sample.
std::string completeJournalText(std::string_view text);
// Reads the file and gives its complete text; nothing when it cannot be read.
std::optional<std::string> readCompleteJournal(const std::filesystem::path &file);
// Cuts a record left half-written from the file itself, so that it loads like any measurement file.
bool dropIncompleteRecord(const std::filesystem::path &file, std::string &error);

// Renames the journal beside itself with the date and time of its last write in the name, never
// over another file. The new path, or nothing (error says why).
std::optional<std::filesystem::path> setJournalAside(const std::filesystem::path &file, std::string &error);

} // namespace thermex::files
