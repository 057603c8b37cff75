#pragma once
// One apparatus sample and the data log of a measurement.

#include <cstdint>
#include <optional>
#include <vector>

namespace thermex::data {

// Field order is the order of the values in an apparatus frame.
struct DATA_T {
    double THERMOF = 0; // thermovoltage U_T, mV
    double CURRENT = 0; // module current, A
    double T1 = 0;      // temperature T, °C
    double T2 = 0;      // second temperature T0, °C
    double DT = 0;      // temperature difference, °C
    double TIME = 0;    // apparatus time, s
};

inline constexpr int32_t DATASIZE = 10000; // highest index of DATA_LIST

struct DataLog {
    // Latest sample received (or, in analysis-only mode, the last record of a loaded Peltier file).
    DATA_T CURDATA;
    // Samples are entries 1..DATANUM, oldest first; entry 0 never holds one.
    std::vector<DATA_T> DATA_LIST = std::vector<DATA_T>(DATASIZE + 1);
    int32_t DATANUM = 0;
    // The log holds a Peltier measurement (fifth file column: current) rather than a Seebeck one.
    bool PELTIERM = true;

    // Stores CURDATA as the newest sample. A run keeps its first 9998 samples and the newest one:
    // past 9999 every new sample overwrites entry 9999, so index 10000 stays reserved for files.
    void APPENDCURDATA();
};

// The least jump in time that makes a gap, as after a run waited for its lost apparatus: five
// typical sampling intervals (the median of the steps forward in time) of log[1..count]. Not a
// number while the log has no such step.
double GAPSTEP(const DATA_T *log, int32_t count);
double GAPSTEP(const DataLog &log);
// The gaps in a log's time: indices of the samples that come more than GAPSTEP after the one before
// them, in rising order.
std::vector<int32_t> TIMEGAPS(const DATA_T *log, int32_t count);
std::vector<int32_t> TIMEGAPS(const DataLog &log);
// The first sample after a gap between samples first and last (in either order); none when the
// stretch has no gap.
std::optional<int32_t> GAPWITHIN(const DATA_T *log, int32_t count, int32_t first, int32_t last);

} // namespace thermex::data
