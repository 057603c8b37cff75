#pragma once
// The measurement text file: one header line that tells a Peltier file from a Seebeck file, then
// one line of five fixed-width numbers per sample. The writer always uses "." as decimal separator,
// whatever the process locale; the reader takes "," as well. No Qt here, so the format can be
// tested without a GUI.

#include "data/data_log.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace thermex::files {

// The header line without its line end; its last column names the fifth number of each record.
std::string_view measurementHeader(bool peltier);

// The whole file text: header, then one record per sample, every line ended by CR LF.
// The fifth column holds CURRENT (Peltier) or THERMOF (Seebeck); the sixth quantity is not stored.
std::string formatMeasurement(bool peltier, std::span<const data::DATA_T> samples);
// The header line or one record, with its line end, appended to out.
void appendHeaderLine(std::string &out, bool peltier);
void appendRecordLine(std::string &out, bool peltier, const data::DATA_T &sample);

struct SaveResult {
    bool ok = false;
    std::string error; // names the file and the reason when !ok
};

// Writes a new temporary file beside the target and renames it into place, so a failed save never
// destroys an existing file. A replaced file keeps its access rights; a symbolic link is written
// through to the file it leads to.
SaveResult writeMeasurementFile(const std::filesystem::path &file, bool peltier,
                                std::span<const data::DATA_T> samples);
// The same for any text: a measurement already in the format, or the table of fit results.
SaveResult writeTextFile(const std::filesystem::path &file, std::string_view text);

// The whole data log, DATA_LIST: its size is part of the type, so no record lands past index DATASIZE.
using MeasurementLog = std::span<data::DATA_T, data::DATASIZE + 1>;

enum class LoadStatus {
    Complete,  // every record of the file was loaded
    Stopped,   // a malformed or incomplete record ended the reading; the complete ones before it were loaded
    Truncated, // more than DATASIZE records: the first DATASIZE were loaded
    Refused,   // nothing was loaded and the log is untouched: unreadable, not a file, or no complete record
};

struct LoadResult {
    LoadStatus status = LoadStatus::Refused;
    std::string message;   // for the user; empty when Complete
    bool peltier = false;  // the header contains "I [A]"
    int32_t records = 0;   // complete records stored at log[1..records]
    int64_t stopLine = 0;  // Stopped, or Refused for want of a complete record: the line that ended the reading
};

// Fills log[1..records] with the complete records of the text; a broken record is never stored.
// Index 0, entries past the last record and the unstored sixth quantity of each record keep what
// they held. The caller sets DATANUM from records unless the file was refused. name only labels
// the messages.
LoadResult parseMeasurement(std::string_view text, MeasurementLog log, std::string_view name = "the text");
// Every complete record of a measurement text, however many (a run journal that outgrew the
// log), oldest first, up to the first broken one; the unstored sixth quantity is 0.
std::vector<data::DATA_T> parseAllRecords(std::string_view text);
// Streams the file through a small buffer and stops reading after the records the log can hold,
// so its size costs no memory. Anything but a regular file is refused before it is opened.
LoadResult readMeasurementFile(const std::filesystem::path &file, MeasurementLog log);

} // namespace thermex::files
