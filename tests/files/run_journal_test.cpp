/*
 * These tests drive a RunJournal and the free functions for a journal left behind on real files,
 * and compare the bytes on disk with what formatMeasurement gives for the same samples. The
 * fixture gives each test its own temporary folder and a journal path in it, which the test body
 * fills either through a RunJournal or by hand with a plain stream. The order within a RunJournal
 * matters: start() writes the first record, append() adds to it, and after a failure append()
 * keeps returning false while error() holds the reason.
 */
#include "files/run_journal.h"

#include "files/measurement_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace thermex;
using namespace thermex::files;

namespace {

// The varying fields all follow from the time, so records differ and a swapped or repeated one
// shows: sample(2) has DT 1, T1 21 and THERMOF -1.5.
data::DATA_T sample(double time)
{
    data::DATA_T s;
    s.TIME = time;
    s.DT = 0.5 * time;
    s.T1 = 20 + s.DT;
    s.T2 = 20;
    s.CURRENT = 1.25;
    s.THERMOF = -0.75 * time;
    return s;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, so a comparison with real content fails rather than throws.
std::string contentOf(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RunJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side apart, the test name keeps the
        // tests of one process apart.
        folder = std::filesystem::temp_directory_path() /
                 ("run-journal-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        file = folder / kJournalName;
    }
    // A test may already have removed the folder itself; remove_all then finds nothing to do and
    // does not throw.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder, file;
};

TEST_F(RunJournalTest, HoldsTheRunAsAMeasurementFileOfItsKind)
{
    for (const bool peltier : {true, false}) {
        SCOPED_TRACE(peltier ? "Peltier" : "Seebeck");
        RunJournal journal;
        const std::vector<data::DATA_T> samples{sample(1), sample(2), sample(3)};
        ASSERT_TRUE(journal.start(file, peltier, samples[0]));
        // Read while the journal is still open: the first record has to be in the file by the time
        // start() returns, not only when the journal closes.
        EXPECT_EQ(contentOf(file), formatMeasurement(peltier, std::span(samples).first(1)));
        EXPECT_TRUE(journal.append(samples[1]));
        EXPECT_TRUE(journal.append(samples[2]));
        EXPECT_EQ(contentOf(file), formatMeasurement(peltier, samples));
        EXPECT_EQ(journal.records(), 3);
        journal.remove();
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(journal.file().empty());
    }
}

TEST_F(RunJournalTest, StopsWithTheReasonWhenItCannotBeWritten)
{
    const struct {
        const char *name;
        std::filesystem::path where;
        std::string reason;
    } cases[] = {
        {"disk full", "/dev/full", "No space left on device"},
        {"no such folder", "/nonexistent-folder/journal.txt", "No such file or directory"},
    };
    // The two cases fail at different steps: /dev/full can be opened but refuses the data written
    // to it, while the missing folder already prevents opening.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunJournal journal;
        EXPECT_FALSE(journal.start(c.where, true, sample(1)));
        EXPECT_FALSE(journal.writing());
        EXPECT_TRUE(journal.failed());
        EXPECT_EQ(journal.error(), c.reason);
        EXPECT_FALSE(journal.append(sample(2)));
    }

    // Removed while the run goes on: writing into the open file would save nothing.
    RunJournal journal;
    ASSERT_TRUE(journal.start(file, true, sample(1)));
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(journal.append(sample(2)));
    EXPECT_EQ(journal.error(), "the file or its folder was removed");
    EXPECT_FALSE(journal.writing());
}

TEST_F(RunJournalTest, SummaryAndLoadingStopAtTheLastCompleteRecord)
{
    const std::vector<data::DATA_T> samples{sample(1), sample(2.5)};
    const std::string complete = formatMeasurement(false, samples);
    // The temporary stream closes at the end of the statement, so everything is on disk before the
    // summary reads it. The text after the complete records is the start of a third one, cut off
    // after its time and without a line end.
    std::ofstream(file, std::ios::binary) << complete << "      3.0000";

    std::string error;
    const auto summary = summariseJournal(file, error);
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->peltier);
    EXPECT_EQ(summary->records, 2);
    EXPECT_EQ(summary->lastTime, 2.5);
    ASSERT_TRUE(dropIncompleteRecord(file, error)) << error;
    EXPECT_EQ(contentOf(file), complete);

    std::filesystem::remove(file);
    // A missing journal is no failure: there is no summary, but no error either.
    EXPECT_FALSE(summariseJournal(file, error));
    EXPECT_TRUE(error.empty());
}

TEST_F(RunJournalTest, SetAsideBesideItselfWithItsTimeAndNeverOverAnotherFile)
{
    std::vector<std::filesystem::path> aside;
    const auto sameSecond = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (int copy = 0; copy < 2; ++copy) {
        std::ofstream(file, std::ios::binary) << "journal " << copy;
        // Both rounds give the file the same time, so the second one asks for a name already
        // taken. The stream above is closed by now; a later flush would change the time again.
        std::filesystem::last_write_time(file, sameSecond);
        std::string error;
        const auto moved = setJournalAside(file, error);
        ASSERT_TRUE(moved) << error;
        aside.push_back(*moved);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[0].parent_path(), folder);
    const std::string name = aside[0].filename().string();
    EXPECT_TRUE(name.starts_with("thermex-unsaved-run 20")) << name;
    EXPECT_TRUE(name.ends_with(".txt")) << name;
    // Cutting the four characters of ".txt" lets the number go before the extension.
    EXPECT_EQ(aside[1].filename().string(), name.substr(0, name.size() - 4) + " (2).txt");
    EXPECT_EQ(contentOf(aside[0]), "journal 0");
    EXPECT_EQ(contentOf(aside[1]), "journal 1");
}

} // namespace
