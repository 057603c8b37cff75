#pragma once
// thermex and thermex-live: one program, built twice (main.cpp) with its name and its mode.

namespace thermex::app {

// Answers --help and --version as the program NAME, or opens its window and runs until it closes;
// analysis-only (no apparatus) when EVAULB. Returns the exit code.
int runProgram(int argc, char *argv[], const char *name, bool evaulb);

} // namespace thermex::app
