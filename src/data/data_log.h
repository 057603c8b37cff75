#pragma once
// One apparatus sample and the fixed data log that every part of the program shares.

#include <cstdint>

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

// Latest sample received (or, in analysis-only mode, the last record of a loaded Peltier file).
extern DATA_T CURDATA;
// Samples are entries 1..DATANUM, oldest first; entry 0 never holds one.
extern DATA_T DATA_LIST[DATASIZE + 1];
extern int32_t DATANUM;
// The log holds a Peltier measurement (fifth file column: current) rather than a Seebeck one.
extern bool PELTIERM;

// Stores CURDATA as the newest sample. A run keeps its first 9998 samples and the newest one:
// past 9999 every new sample overwrites entry 9999, so index 10000 stays reserved for files.
void APPENDCURDATA();

// Empty log and zero records, as at start-up.
void RESETDATALOG();

} // namespace thermex::data
