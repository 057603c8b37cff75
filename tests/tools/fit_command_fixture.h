/*
 * Gives each test a temporary folder, writes measurement files into it from formulas, and runs the
 * fit command inside the test process with both output streams kept as strings. Since the samples
 * follow a known curve, the printed results, read back through keyValues and numberOf, can be
 * compared with the constants of that curve.
 */
#pragma once
// Measurement files written for thermex-fit, and the command run on them with its output kept.

#include "files/measurement_file.h"
#include "tools/fit/fit_command.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace thermex::test_support {

// The whole text as a number with ".", or NaN.
inline double numberOf(const std::string &text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text with anything left over after the number, such as "2,5", gives NaN, and so does an
    // empty text.
    return error == std::errc() && end == text.data() + text.size() ? value : std::nan("");
}

class FitCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::string write(const char *name, bool peltier, int count, double (*dtAt)(double t), double (*thermoAt)(double dt) = nullptr)
    {
        std::vector<data::DATA_T> samples;
        // Times run from 1 to count, so a sample's number equals its time in seconds.
        for (int i = 1; i <= count; ++i) {
            data::DATA_T s;
            s.TIME = i;
            s.DT = dtAt(i);
            s.THERMOF = thermoAt ? thermoAt(s.DT) : 0;
            samples.push_back(s);
        }
        const std::string path = folder.filePath(name).toStdString();
        EXPECT_TRUE(files::writeMeasurementFile(path, peltier, samples).ok);
        return path;
    }
    std::string relaxation() { return write("relaxation.txt", true, 100, [](double t) { return 10 * std::exp(-0.05 * t) - 5; }); }
    std::string seebeckLine()
    {
        return write("line.txt", false, 50, [](double t) { return 0.5 * t; }, [](double dt) { return 0.04 * dt + 0.25; });
    }

    int run(std::vector<std::string> arguments)
    {
        // Emptying both streams first makes out and err hold the latest run alone.
        out.str({});
        err.str({});
        return fitcli::runFitCommand(arguments, out, err);
    }
    std::map<std::string, std::string> keyValues() const
    {
        std::map<std::string, std::string> values;
        std::istringstream lines(out.str());
        // A line without "=" becomes both key and value, because npos + 1 wraps to 0; a repeated
        // key keeps its last value.
        for (std::string line; std::getline(lines, line);)
            values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        return values;
    }

    QTemporaryDir folder;
    std::ostringstream out, err;
};

} // namespace thermex::test_support
