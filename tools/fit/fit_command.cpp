#include "tools/fit/fit_command.h"

#include "app/dialogs.h"
#include "app/windows.h"
#include "chart/chart_render.h"
#include "chart/scaling.h"
#include "data/data_log.h"
#include "files/chart_output.h"
#include "fit/curve_fits.h"
#include "fit/marker_readout.h"

#include <QDir>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace thermex::fitcli {

namespace {

const char kUsage[] = "Usage: thermex-fit FILE\n"
                      "  or:  thermex-fit --linear [--from X0 --to X1] FILE...\n"
                      "  or:  thermex-fit --exp [--from T0 --to T1] FILE...\n"
                      "  or:  thermex-fit --markers [--from X0 --to X1] FILE...\n"
                      "Each also draws the chart with --image OUT.jpg (one FILE) or --image-dir DIR.\n";

} // namespace

const std::string kHelp = std::string(kUsage) +
    "\n"
    "Evaluates thermex measurement files from the command line with the program's own loading,\n"
    "ranges, interval and fits. Without an option it prints the kind of file, the number of\n"
    "samples and the ranges loading sets. The interval is the one the markers give at 10 % and\n"
    "90 % of the plot unless --from and --to place them.\n"
    "\n"
    "  --linear         fit U_T = a*dT + b to Seebeck files: slope a, intercept b\n"
    "  --exp            fit dT = A*exp(-beta*t) + T_inf to Peltier files\n"
    "  --markers        the values at the interval's ends and their differences, no fit\n"
    "  --from X --to Y  the markers at these temperature differences (Seebeck) or times (Peltier)\n"
    "  --image OUT.jpg  also draw the chart of the one FILE as the window's Image button does\n"
    "  --image-dir DIR  also draw one chart NAME.jpg per file NAME.txt into DIR\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "One file prints key=value lines, several files one CSV table; numbers use \".\" and 17\n"
    "significant digits. Exit status: 0 every fit valid, 1 a fit was refused or failed, 2 bad\n"
    "usage, an unreadable file or the wrong kind of file.\n";

namespace {

struct Options {
    std::optional<fit::FitKind> kind;
    bool markers = false; // the values at the markers and their differences, no fit
    std::optional<double> from, to;
    std::vector<std::string> files;
    std::string image;    // the one file's chart image
    std::string imageDir; // one chart image per file, named after it
};

// Where the chart of file goes; empty when no image was asked for.
std::string imagePathFor(const Options &options, const std::string &file)
{
    if (!options.image.empty())
        return options.image;
    if (options.imageDir.empty())
        return {};
    const QString name = QFileInfo(QString::fromLocal8Bit(file)).completeBaseName() + QStringLiteral(".jpg");
    return QDir(QString::fromLocal8Bit(options.imageDir)).filePath(name).toLocal8Bit().toStdString();
}

std::optional<double> parseNumber(const std::string &text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<Options> parseOptions(const std::vector<std::string> &arguments, std::ostream &err)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--linear" || argument == "--exp" || argument == "--markers") {
            if (options.kind || options.markers) {
                err << "thermex-fit: give one of --linear, --exp and --markers, once\n";
                return std::nullopt;
            }
            if (argument == "--markers")
                options.markers = true;
            else
                options.kind = argument == "--linear" ? fit::FitKind::Linear : fit::FitKind::Exponential;
        } else if (argument == "--from" || argument == "--to") {
            std::optional<double> value = i + 1 < arguments.size() ? parseNumber(arguments[++i]) : std::nullopt;
            if (!value) {
                err << "thermex-fit: " << argument << " needs a number with \".\" as decimal separator\n";
                return std::nullopt;
            }
            (argument == "--from" ? options.from : options.to) = value;
        } else if (argument == "--image" || argument == "--image-dir") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                err << "thermex-fit: " << argument << " needs a path\n";
                return std::nullopt;
            }
            (argument == "--image" ? options.image : options.imageDir) = arguments[++i];
        } else if (argument.starts_with("--")) {
            err << "thermex-fit: unknown option " << argument << "\n";
            return std::nullopt;
        } else {
            options.files.push_back(argument);
        }
    }
    if (options.files.empty() || options.from.has_value() != options.to.has_value() ||
        (options.from && !options.kind && !options.markers)) {
        err << kUsage;
        return std::nullopt;
    }
    if (!options.image.empty() && (!options.imageDir.empty() || options.files.size() > 1)) {
        err << "thermex-fit: --image draws one file; --image-dir DIR draws one image per file\n";
        return std::nullopt;
    }
    // One image must not replace another of the same run.
    std::set<std::string> images;
    for (const std::string &file : options.files) {
        const std::string image = imagePathFor(options, file);
        if (!image.empty() && !images.insert(image).second) {
            err << "thermex-fit: two files would be drawn to " << image << "\n";
            return std::nullopt;
        }
    }
    return options;
}

// Answers nothing, keeps every message for the caller to print.
class CommandLineDialogs : public app::Dialogs {
public:
    QString file;
    QStringList messages;

    QString selectDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &) override { return file; }
    QString saveFileName(QWidget *, const QString &) override { return {}; }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    void showMessage(QWidget *, const QString &text) override { messages << text; }
    bool choosePrinter(QWidget *, QPrinter &) override { return false; }
};

std::string number(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
    return std::string(text, end);
}

// One file's values, in the order of its keys.
using Row = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> keysOf(const Options &options)
{
    if (options.markers)
        return {"kind", "samples", "n0", "n1", "t0", "t1", "dt", "dT0", "dT1", "ddT", "U0", "U1", "dU", "rate", "status"};
    if (!options.kind)
        return {"kind", "samples", "time_min", "time_max", "temp_min", "temp_max", "thermo_min", "thermo_max"};
    std::vector<std::string> keys{"kind", "samples", "n0", "n1", "points"};
    const std::vector<std::string> names = options.kind == fit::FitKind::Linear
                                               ? std::vector<std::string>{"a", "b"}
                                               : std::vector<std::string>{"A", "beta", "T_inf"};
    keys.insert(keys.end(), names.begin(), names.end());
    for (const std::string &name : names)
        keys.push_back(name + "_err");
    keys.insert(keys.end(), {"r2", "status"});
    return keys;
}

// Where the markers stand: at the select press's places, or at the unit coordinates of the given
// values (temperature differences or times) under the ranges the file set.
std::pair<double, double> markerPositions(const Options &options, const chart::ThermoChart &chart,
                                          bool onTemperatureDifference)
{
    if (!options.from)
        return chart.selectionMarkerStarts();
    const double scale = onTemperatureDifference ? chart::TEMPSCALE : chart::TIMESCALE;
    const double offset = onTemperatureDifference ? chart::TEMPOFFSET : chart::TIMEOFFSET;
    return {scale * *options.from + offset, scale * *options.to + offset};
}

// What the window's readout shows in the view the file loads in, 0 and 1 being the interval's
// ends N0 and N1. A Peltier log holds no thermovoltage: its values stay empty, as does the rate
// of two ends at one time.
void appendMarkerReadout(Row &row, std::pair<double, double> markers)
{
    const fit::MarkerReadout r =
        fit::MARKERREADOUT(data::DATA_LIST, data::DATANUM,
                           chart::XMODE ? fit::MarkerAxis::TemperatureDifference : fit::MarkerAxis::Time,
                           markers.first, markers.second);
    const data::DATA_T &first = data::DATA_LIST[r.interval.N0];
    const data::DATA_T &last = data::DATA_LIST[r.interval.N1];
    auto thermo = [](double value) { return data::PELTIERM ? std::string() : number(value); };
    row.insert(row.end(), {{"n0", std::to_string(r.interval.N0)},
                           {"n1", std::to_string(r.interval.N1)},
                           {"t0", number(first.TIME)},
                           {"t1", number(last.TIME)},
                           {"dt", number(r.dt)},
                           {"dT0", number(first.DT)},
                           {"dT1", number(last.DT)},
                           {"ddT", number(r.dT)},
                           {"U0", thermo(first.THERMOF)},
                           {"U1", thermo(last.THERMOF)},
                           {"dU", thermo(r.dU)},
                           {"rate", std::isfinite(r.rate) ? number(r.rate) : std::string()},
                           {"status", "ok"}});
}

// Evaluates the file loaded into the window. The wrong kind of file gives a row without results.
Row evaluate(const Options &options, const app::TMAIN &window, const std::string &file, std::ostream &err,
             int &exitCode)
{
    Row row{{"kind", data::PELTIERM ? "peltier" : "seebeck"}, {"samples", std::to_string(data::DATANUM)}};
    if (options.markers) {
        appendMarkerReadout(row, markerPositions(options, *window.Chart, chart::XMODE));
        return row;
    }
    if (!options.kind) {
        using namespace chart;
        for (const auto &[key, value] : {std::pair{"time_min", TIMEMIN}, {"time_max", TIMEMAX}, {"temp_min", TEMPMIN},
                                         {"temp_max", TEMPMAX}, {"thermo_min", THERMOMIN}, {"thermo_max", THERMOMAX}})
            row.emplace_back(key, number(value));
        return row;
    }
    const bool linear = options.kind == fit::FitKind::Linear;
    if (linear == data::PELTIERM) {
        err << file << ": a " << (linear ? "Peltier" : "Seebeck") << " measurement; "
            << (linear ? "--linear fits Seebeck files, use --exp" : "--exp fits Peltier files, use --linear") << "\n";
        exitCode = std::max(exitCode, EXIT_BADINPUT);
        row.emplace_back("status", "wrong-kind");
        return row;
    }

    const auto [marker1, marker2] = markerPositions(options, *window.Chart, linear);
    const fit::IntervalFit selected = fit::FITBETWEENMARKERS(*options.kind, data::DATA_LIST, data::DATANUM, marker1, marker2);
    const fit::FitResult &result = selected.result;
    row.emplace_back("n0", std::to_string(selected.interval.N0));
    row.emplace_back("n1", std::to_string(selected.interval.N1));
    row.emplace_back("points", std::to_string(result.points));
    const int parameterCount = linear ? 2 : 3;
    const std::vector<std::string> keys = keysOf(options);
    for (int p = 0; p < parameterCount; ++p)
        row.emplace_back(keys[5 + p], result.ok() ? number(result.parameters[p]) : "");
    for (int p = 0; p < parameterCount; ++p)
        row.emplace_back(keys[5 + parameterCount + p], result.ok() ? number(result.errors[p]) : "");
    row.emplace_back("r2", result.ok() ? number(result.r2) : "");
    row.emplace_back("status", fit::FITSTATUSKEY(result.status));
    if (!result.ok()) {
        err << file << ": " << fit::FITSTATUSMESSAGE(result.status) << "\n";
        exitCode = std::max(exitCode, EXIT_FITFAILED);
    }
    return row;
}

// The chart as the window shows it after the user's presses of the fit button, with the markers
// moved to where the fit took them in between, written as the Image button writes it.
void drawChartImage(const Options &options, app::TMAIN &window, const std::string &image, std::ostream &err,
                    int &exitCode)
{
    if (options.kind) {
        const auto [marker1, marker2] = markerPositions(options, *window.Chart, options.kind == fit::FitKind::Linear);
        void (app::TMAIN::*press)() = options.kind == fit::FitKind::Linear ? &app::TMAIN::FitlinButtonClick
                                                                            : &app::TMAIN::FitexpButtonClick;
        (window.*press)();
        window.Chart->ChartConstantLine1->setPosition(marker1);
        window.Chart->ChartConstantLine2->setPosition(marker2);
        (window.*press)();
    }
    const QString error = files::writeJpegFile(chart::chartImage(*window.Chart), QString::fromLocal8Bit(image));
    if (!error.isEmpty()) {
        err << error.toLocal8Bit().constData() << "\n";
        exitCode = std::max(exitCode, EXIT_BADINPUT);
    }
}

// Loads the file as ReLoad does (offscreen, never shown), evaluates it and draws its chart when
// asked. An unreadable file gives a row without results and no image.
Row evaluateFile(const Options &options, const std::string &file, std::ostream &err, int &exitCode)
{
    CommandLineDialogs dialogs;
    dialogs.file = QString::fromLocal8Bit(file);
    app::TMAIN window(true, dialogs, [](int) {});
    window.Timer1.stop();
    window.RedrawButtonClick();
    for (const QString &message : dialogs.messages)
        err << file << ": " << message.toLocal8Bit().constData() << "\n";
    if (data::DATANUM == 0) {
        exitCode = std::max(exitCode, EXIT_BADINPUT);
        return Row{{"status", "unreadable"}};
    }
    Row row = evaluate(options, window, file, err, exitCode);
    if (const std::string image = imagePathFor(options, file); !image.empty())
        drawChartImage(options, window, image, err, exitCode);
    return row;
}

std::string csvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

int runFitCommand(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err)
{
    const std::optional<Options> options = parseOptions(arguments, err);
    if (!options)
        return EXIT_BADINPUT;
    const std::vector<std::string> keys = keysOf(*options);
    const bool table = options->files.size() > 1;
    if (table) {
        out << "file";
        for (const std::string &key : keys)
            out << "," << key;
        out << "\n";
    }
    int exitCode = EXIT_ALLVALID;
    for (const std::string &file : options->files) {
        const Row row = evaluateFile(*options, file, err, exitCode);
        const std::map<std::string, std::string> values(row.begin(), row.end());
        if (table) {
            out << csvField(file);
            for (const std::string &key : keys) {
                const auto found = values.find(key);
                out << "," << (found == values.end() ? "" : csvField(found->second));
            }
            out << "\n";
        } else {
            for (const auto &[key, value] : row)
                out << key << "=" << value << "\n";
        }
    }
    return exitCode;
}

} // namespace thermex::fitcli
