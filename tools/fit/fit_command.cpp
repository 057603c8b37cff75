#include "tools/fit/fit_command.h"

#include "app/disk_names.h"
#include "chart/chart_caption.h"
#include "chart/chart_display.h"
#include "chart/chart_render.h"
#include "chart/thermo_chart.h"
#include "chart/whole_glyphs.h"
#include "data/data_log.h"
#include "data/ranges.h"
#include "files/chart_output.h"
#include "files/run_journal.h"
#include "files/measurement_file.h"
#include "files/xlsx_writer.h"
#include "fit/results_table.h"
#include "lang/language.h"
#include "tools/fit/class_report.h"
#include "tools/fit/file_evaluation.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace thermex::fitcli {

namespace {

const char kUsage[] = "Usage: thermex-fit FILE\n"
                      "  or:  thermex-fit --linear [--from X0 --to X1] FILE...\n"
                      "  or:  thermex-fit --exp [--from T0 --to T1] FILE...\n"
                      "  or:  thermex-fit --markers [--from X0 --to X1] FILE...\n"
                      "Each also draws the chart with --image OUT.jpg (one FILE) or --image-dir DIR,\n"
                      "and with a fit or --markers writes one PDF of all files with --report OUT.pdf.\n";

} // namespace

const std::string kHelp = std::string(kUsage) +
    "\n"
    "Evaluates thermex measurement files from the command line with the program's own loading,\n"
    "ranges, interval and fits. Without an option it prints the kind of file, the number of\n"
    "samples and the ranges loading sets. The interval is the one the markers give at 10 % and\n"
    "90 % of the plot unless --from and --to place them; with --exp, a Peltier file's interval is\n"
    "its last relaxation: from the last change of the current (where it falls below 0.05 A, or\n"
    "moves 0.05 A or more from the level it held) to the end. A record whose current never\n"
    "changes keeps 10 % and 90 %. The interval field of --exp says which rule placed it.\n"
    "\n"
    "  --linear         fit U_T = a*dT + b to Seebeck files: slope a, intercept b\n"
    "  --exp            fit dT = A*exp(-beta*t) + T_inf to Peltier files\n"
    "  --markers        the values at the interval's ends and their differences, no fit\n"
    "  --from X --to Y  the markers at these temperature differences (Seebeck) or times (Peltier)\n"
    "  --image OUT.jpg  also draw the chart of the one FILE as the window's Image button does\n"
    "  --image-dir DIR  also draw one chart NAME.jpg per file NAME.txt into DIR\n"
    "  --report OUT.pdf also write a class report: a summary table of every file and the\n"
    "                   class's mean and standard deviation of each fitted parameter, then a\n"
    "                   page per file with its chart and values\n"
    "  --title TEXT     name the class on every page of the report, with the date\n"
    "  --xlsx OUT.xlsx  also write the table of all files as a spreadsheet that Calc and Excel\n"
    "                   open as it is: a row per file, numbers as numbers, and with a fit the\n"
    "                   trust mark and the class's mean and standard deviation below\n"
    "  --lang en|de     the language of the report, the images and the messages: English or\n"
    "                   German (by default the windows' language, see thermex --help)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "One file prints key=value lines, several files one CSV table; numbers use \".\" in every\n"
    "locale and are the shortest text that reads back as the same value. Exit status: 0 every\n"
    "fit valid, 1 a fit was refused or failed, 2 bad usage, an unreadable file or the wrong\n"
    "kind of file. A fit made that should not be trusted (the module current changes inside a\n"
    "relaxation's interval, or the residuals run in long stretches of one sign) is valid: its\n"
    "trust field says why (current-change, residual-runs; ok for one to trust), and stderr says\n"
    "what to change, as the window does. Exponential fits are the least-squares optimum of the\n"
    "interval, fitted in its own time, or refused with the reason.\n";

namespace {

struct Options {
    Mode mode = Mode::Ranges;
    std::optional<double> from, to;
    std::vector<std::string> files;
    std::string image;    // the one file's chart image
    std::string imageDir; // one chart image per file, named after it
    std::string report;   // the class report
    std::string title;    // names the class on the report's pages
    std::string xlsx;     // the table of all files as a spreadsheet
    std::optional<QString> language;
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

bool sameFile(const std::string &a, const std::string &b)
{
    const QFileInfo first(QString::fromLocal8Bit(a)), second(QString::fromLocal8Bit(b));
    return first.absoluteFilePath() == second.absoluteFilePath() ||
           (first.exists() && first.canonicalFilePath() == second.canonicalFilePath());
}

std::optional<Options> parseOptions(const std::vector<std::string> &arguments, std::ostream &err)
{
    Options options;
    const std::map<std::string, Mode> modes{
        {"--linear", Mode::Linear}, {"--exp", Mode::Exponential}, {"--markers", Mode::Markers}};
    const std::map<std::string, std::string Options::*> paths{
        {"--image", &Options::image}, {"--image-dir", &Options::imageDir}, {"--report", &Options::report},
        {"--title", &Options::title}, {"--xlsx", &Options::xlsx}};
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (const auto mode = modes.find(argument); mode != modes.end()) {
            if (options.mode != Mode::Ranges) {
                err << "thermex-fit: give one of --linear, --exp and --markers, once\n";
                return std::nullopt;
            }
            options.mode = mode->second;
        } else if (argument == "--from" || argument == "--to") {
            std::optional<double> value = i + 1 < arguments.size() ? parseNumber(arguments[++i]) : std::nullopt;
            if (!value) {
                err << "thermex-fit: " << argument << " needs a number with \".\" as decimal separator\n";
                return std::nullopt;
            }
            (argument == "--from" ? options.from : options.to) = value;
        } else if (const auto path = paths.find(argument); path != paths.end()) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                err << "thermex-fit: " << argument << (argument == "--title" ? " needs a text\n" : " needs a path\n");
                return std::nullopt;
            }
            options.*(path->second) = arguments[++i];
        } else if (argument == "--lang") {
            options.language = i + 1 < arguments.size() ? lang::spokenLanguage(QString::fromLocal8Bit(arguments[++i]))
                                                        : std::nullopt;
            if (!options.language) {
                err << "thermex-fit: --lang takes " << lang::spokenLanguages().join(" or ").toStdString() << "\n";
                return std::nullopt;
            }
        } else if (argument.starts_with("--")) {
            err << "thermex-fit: unknown option " << argument << "\n";
            return std::nullopt;
        } else {
            options.files.push_back(argument);
        }
    }
    if (options.files.empty() || options.from.has_value() != options.to.has_value() ||
        (options.from && options.mode == Mode::Ranges)) {
        err << kUsage;
        return std::nullopt;
    }
    if (!options.title.empty() && options.report.empty()) {
        err << "thermex-fit: --title names the pages of a --report\n";
        return std::nullopt;
    }
    if (!options.report.empty() && options.mode == Mode::Ranges) {
        err << "thermex-fit: --report needs --linear, --exp or --markers\n";
        return std::nullopt;
    }
    if (!options.image.empty() && (!options.imageDir.empty() || options.files.size() > 1)) {
        err << "thermex-fit: --image draws one file; --image-dir DIR draws one image per file\n";
        return std::nullopt;
    }
    // One image must not replace another of the same run, nor any output a measurement file.
    std::set<std::string> images;
    std::vector<std::string> outputs{options.report, options.xlsx};
    for (const std::string &file : options.files) {
        const std::string image = imagePathFor(options, file);
        if (!image.empty() && !images.insert(image).second) {
            err << "thermex-fit: two files would be drawn to " << image << "\n";
            return std::nullopt;
        }
        outputs.push_back(image);
    }
    for (const std::string &output : outputs)
        for (const std::string &file : options.files)
            if (!output.empty() && sameFile(output, file)) {
                err << "thermex-fit: " << output << " would replace the measurement file " << file << "\n";
                return std::nullopt;
            }
    return options;
}

// A file loaded as ReLoad loads it: the log, the ranges loading sets and a fit state to fit in.
struct LoadedFile {
    explicit LoadedFile(const std::string &file)
    {
        const files::LoadResult loaded =
            files::readMeasurementFile(app::onDisk(QString::fromLocal8Bit(file)), files::MeasurementLog(log.DATA_LIST));
        message = loaded.message;
        if (loaded.status == files::LoadStatus::Refused)
            return;
        log.PELTIERM = loaded.peltier;
        log.DATANUM = loaded.records;
        ranges.takeLimits(data::LOADEDLIMITS(log));
        fit.DIMFITSTORAGE();
    }
    // A Seebeck file loads in the X view, whose markers stand on the temperature difference; a
    // Peltier file in the Peltier view, on time.
    bool xView() const { return !log.PELTIERM; }

    data::DataLog log;
    data::Ranges ranges;
    fit::FitState fit;
    std::string message; // what the window tells the user about the file; empty when it loaded whole
};

bool fits(Mode mode)
{
    return mode == Mode::Linear || mode == Mode::Exponential;
}

// Numbers as every output of thermex-fit writes them.
std::string number(double value)
{
    return fit::SHORTESTTEXT(value);
}

// Where the markers stand and why.
struct MarkerChoice {
    fit::MarkerPlaces places;
    IntervalRule rule = IntervalRule::SelectPress;
    bool relaxationMissing = false; // the last relaxation leaves too few samples
};

// Where the markers stand: on the given values (temperature differences or times); for --exp on a
// Peltier file, at the first and last samples of its last relaxation; otherwise, and on a record
// whose current never changes, where the select press puts them on the file's ranges. Markers
// stand on the axis of the view the file loads in; the fits use the same axes.
MarkerChoice markerPlaces(const Options &options, const LoadedFile &loaded)
{
    const fit::MarkerAxis axis = loaded.xView() ? fit::MarkerAxis::TemperatureDifference : fit::MarkerAxis::Time;
    if (options.from)
        return {{fit::MarkerPlace{axis, *options.from}, fit::MarkerPlace{axis, *options.to}}, IntervalRule::Given};
    MarkerChoice choice{fit::SELECTPLACES(loaded.ranges, axis, {})};
    if (options.mode != Mode::Exponential || !loaded.log.PELTIERM)
        return choice;
    const data::DataLog &log = loaded.log;
    const fit::Relaxation relaxation = fit::LASTRELAXATION(log.DATA_LIST.data(), log.DATANUM);
    if (relaxation.start == fit::RelaxationStart::None)
        return choice;
    choice.rule = relaxation.start == fit::RelaxationStart::CurrentOff ? IntervalRule::CurrentOff
                                                                        : IntervalRule::CurrentChange;
    choice.relaxationMissing = !relaxation.found();
    if (!choice.relaxationMissing)
        choice.places = {fit::MarkerPlace{axis, log.DATA_LIST[relaxation.interval.N0].TIME},
                         fit::MarkerPlace{axis, log.DATA_LIST[relaxation.interval.N1].TIME}};
    return choice;
}

// What the window's readout shows for the interval between the markers.
IntervalEnds intervalEnds(const LoadedFile &loaded, const fit::MarkerPlaces &markers)
{
    const data::DataLog &log = loaded.log;
    const fit::MarkerReadout readout =
        fit::MARKERREADOUT(log.DATA_LIST.data(), log.DATANUM, markers[0].axis, markers[0].value, markers[1].value);
    return {readout, log.DATA_LIST[readout.interval.N0], log.DATA_LIST[readout.interval.N1]};
}

// The file is not of the kind the fit asks for: --linear fits Seebeck files, --exp Peltier files.
bool wrongKind(const Options &options, const LoadedFile &loaded)
{
    return fits(options.mode) && (options.mode == Mode::Linear) == loaded.log.PELTIERM;
}

// Evaluates the loaded file as the window's presses of the fit button do.
FileEvaluation evaluateLoaded(const Options &options, LoadedFile &loaded, const std::string &file, std::ostream &err,
                              int &exitCode)
{
    const data::DataLog &log = loaded.log;
    FileEvaluation evaluation;
    evaluation.file = file;
    evaluation.peltier = log.PELTIERM;
    evaluation.samples = log.DATANUM;
    if (options.mode == Mode::Ranges) {
        const data::Ranges &r = loaded.ranges;
        evaluation.ranges = {r.TIMEMIN, r.TIMEMAX, r.TEMPMIN, r.TEMPMAX, r.THERMOMIN, r.THERMOMAX};
        return evaluation;
    }
    if (wrongKind(options, loaded)) {
        const bool linear = options.mode == Mode::Linear;
        err << file << ": a " << (linear ? "Peltier" : "Seebeck") << " measurement; "
            << (linear ? "--linear fits Seebeck files, use --exp" : "--exp fits Peltier files, use --linear") << "\n";
        exitCode = std::max(exitCode, EXIT_BADINPUT);
        evaluation.outcome = FileEvaluation::Outcome::WrongKind;
        return evaluation;
    }
    const MarkerChoice choice = markerPlaces(options, loaded);
    const fit::MarkerPlaces &markers = choice.places;
    evaluation.rule = choice.rule;
    if (choice.relaxationMissing) {
        err << file << ": " << NORELAXATIONMESSAGE() << "\n";
        exitCode = std::max(exitCode, EXIT_FITFAILED);
        evaluation.outcome = FileEvaluation::Outcome::NoRelaxation;
        return evaluation;
    }
    evaluation.ends = intervalEnds(loaded, markers);
    if (!fits(options.mode))
        return evaluation;
    const fit::FitKind kind = fitKindOf(options.mode);
    evaluation.fit = fit::FITBETWEENMARKERS(loaded.fit, kind, log.DATA_LIST.data(), log.DATANUM, markers[0].value,
                                            markers[1].value);
    fit::SHOWFIT(loaded.fit, kind, *evaluation.fit);
    if (!evaluation.fit->result.ok()) {
        err << file << ": " << fit::FITMESSAGE(evaluation.fit->result) << "\n";
        exitCode = std::max(exitCode, EXIT_FITFAILED);
    }
    // A fit made all the same: the warning the window's fit box shows, on one line.
    const std::string warning =
        evaluation.fit->result.ok() ? fit::TRUSTWARNINGLINE(kind, evaluation.fit->result.verdict) : std::string();
    if (!warning.empty())
        err << file << ": " << warning << "\n";
    return evaluation;
}

// The chart of an evaluated file as the window shows it after the user's presses of the fit button,
// with the markers moved in between to where the evaluation takes them: both presses for a fit, the
// select press alone for the markers' readout, none for the ranges or a file of the wrong kind.
class ShownChart {
public:
    ShownChart(const Options &options, LoadedFile &loaded)
        : mChart(nullptr, loaded.log, loaded.ranges, loaded.fit),
          mDisplay(mChart, chart::RangeEdits{}, loaded.ranges, loaded.log, loaded.fit)
    {
        mChart.resize(chart::ThermoChart::kDesignSize);
        for (data::Quantity quantity : {data::Quantity::Time, data::Quantity::Temperature, data::Quantity::Thermo})
            mDisplay.showRange(quantity);
        if (loaded.xView()) {
            mChart.setTemperatureAxisOnLeft(false);
            mChart.showLayout(chart::ChartLayout::XView);
        } else {
            mChart.showLayout(chart::ChartLayout::PeltierView);
        }
        mDisplay.CLEANDRAW();
        const bool pressed = options.mode != Mode::Ranges && !wrongKind(options, loaded);
        mChart.placeMarkers(markerPlaces(options, loaded).places);
        mChart.ChartConstantLine1->setVisible(pressed);
        mChart.ChartConstantLine2->setVisible(pressed);
        mChart.LinFuncSeries->setVisible(loaded.fit.LINFITB);
        mChart.ExpFuncSeries->setVisible(loaded.fit.EXPFITB);
    }
    chart::ThermoChart &chart() { return mChart; }

private:
    chart::ThermoChart mChart;
    chart::ChartDisplay mDisplay;
};

// A file byte for byte one of the examples that come with the program (built in here).
bool isShippedExample(const QFileInfo &file)
{
    for (QDirIterator examples(QStringLiteral(":/examples")); examples.hasNext();) {
        QFile example(examples.next());
        if (example.size() != file.size() || !example.open(QIODevice::ReadOnly))
            continue;
        QFile candidate(file.filePath());
        if (candidate.open(QIODevice::ReadOnly) && candidate.readAll() == example.readAll())
            return true;
    }
    return false;
}

// Why a file named among others is no run of the class: the journal of a run not saved (a
// measurement folder's *.txt takes it in), or an example; empty for a file to evaluate.
std::string leftOutReason(const std::string &file)
{
    const QFileInfo info(QString::fromLocal8Bit(file));
    const QString journal = QString::fromUtf8(files::kJournalName.data(), qsizetype(files::kJournalName.size()));
    if (info.fileName().startsWith(QFileInfo(journal).completeBaseName()) && info.suffix() == QFileInfo(journal).suffix())
        return lang::translate("thermex-fit", "left out: the journal of a run not saved; name it alone to evaluate it");
    if (info.isFile() && isShippedExample(info))
        return lang::translate("thermex-fit", "left out: an example file that comes with thermex, not a measurement of the class");
    return {};
}

// Loads the file as ReLoad does, evaluates it and draws its chart when asked. An unreadable file
// gives no results and no image.
FileEvaluation evaluateFile(const Options &options, const std::string &file, std::ostream &err, int &exitCode)
{
    LoadedFile loaded(file);
    if (!loaded.message.empty())
        err << file << ": " << loaded.message << "\n";
    if (loaded.log.DATANUM == 0) {
        exitCode = std::max(exitCode, EXIT_BADINPUT);
        FileEvaluation unreadable;
        unreadable.file = file;
        unreadable.outcome = FileEvaluation::Outcome::Unreadable;
        unreadable.problem = loaded.message;
        return unreadable;
    }
    FileEvaluation evaluation = evaluateLoaded(options, loaded, file, err, exitCode);
    evaluation.readNote = loaded.message;
    if (const std::string image = imagePathFor(options, file); !image.empty()) {
        ShownChart shown(options, loaded);
        // The caption the Image button writes: the file's name and date, the fit shown.
        const QFileInfo measurement(QString::fromLocal8Bit(file));
        const QString caption = chart::CHARTCAPTION(measurement.fileName(), measurement.lastModified(), loaded.fit,
                                                    shown.chart().locale());
        const QString error = files::writeJpegFile(chart::chartImage(shown.chart(), caption), QString::fromLocal8Bit(image));
        if (!error.isEmpty()) {
            err << error.toLocal8Bit().constData() << "\n";
            exitCode = std::max(exitCode, EXIT_BADINPUT);
        }
    }
    return evaluation;
}

// A value the fit has but no number can hold.
constexpr char kNotAvailable[] = "n/a";

// One file's values, in the order of its keys.
using Row = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> parameterNames(Mode mode)
{
    return mode == Mode::Linear ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"A", "beta", "T_inf"};
}

std::vector<std::string> keysOf(Mode mode)
{
    if (mode == Mode::Markers)
        return {"kind", "samples", "n0", "n1", "t0", "t1", "dt", "dT0", "dT1", "ddT", "U0", "U1", "dU", "rate", "status"};
    if (mode == Mode::Ranges)
        return {"kind", "samples", "time_min", "time_max", "temp_min", "temp_max", "thermo_min", "thermo_max"};
    std::vector<std::string> keys{"kind", "samples", "n0", "n1", "points"};
    const std::vector<std::string> names = parameterNames(mode);
    keys.insert(keys.end(), names.begin(), names.end());
    for (const std::string &name : names)
        keys.push_back(name + "_err");
    keys.insert(keys.end(), {"r2", "status", "trust"});
    if (mode == Mode::Exponential)
        keys.insert(keys.end(), {"t_start", "A_start", "A_start_err", "interval"});
    return keys;
}

// What the window's readout shows, 0 and 1 being the interval's ends N0 and N1. A Peltier log
// holds no thermovoltage: its values stay empty, as does the rate of two ends at one time.
void appendEnds(Row &row, const IntervalEnds &ends, bool peltier)
{
    const fit::MarkerReadout &r = ends.readout;
    auto thermo = [peltier](double value) { return peltier ? std::string() : number(value); };
    row.insert(row.end(), {{"n0", std::to_string(r.interval.N0)},
                           {"n1", std::to_string(r.interval.N1)},
                           {"t0", number(ends.first.TIME)},
                           {"t1", number(ends.last.TIME)},
                           {"dt", number(r.dt)},
                           {"dT0", number(ends.first.DT)},
                           {"dT1", number(ends.last.DT)},
                           {"ddT", number(r.dT)},
                           {"U0", thermo(ends.first.THERMOF)},
                           {"U1", thermo(ends.last.THERMOF)},
                           {"dU", thermo(r.dU)},
                           {"rate", std::isfinite(r.rate) ? number(r.rate) : std::string()},
                           {"status", "ok"}});
}

Row rowOf(Mode mode, const FileEvaluation &evaluation)
{
    if (evaluation.outcome == FileEvaluation::Outcome::Unreadable)
        return {{"status", "unreadable"}};
    if (evaluation.outcome == FileEvaluation::Outcome::LeftOut)
        return {{"status", "left-out"}};
    Row row{{"kind", evaluation.peltier ? "peltier" : "seebeck"}, {"samples", std::to_string(evaluation.samples)}};
    if (evaluation.outcome == FileEvaluation::Outcome::WrongKind) {
        row.emplace_back("status", "wrong-kind");
        return row;
    }
    if (evaluation.outcome == FileEvaluation::Outcome::NoRelaxation) {
        row.insert(row.end(), {{"status", "no-relaxation"}, {"interval", INTERVALRULEKEY(evaluation.rule)}});
        return row;
    }
    if (mode == Mode::Ranges) {
        const std::vector<std::string> keys = keysOf(mode);
        for (size_t i = 0; i < evaluation.ranges.size(); ++i)
            row.emplace_back(keys[2 + i], number(evaluation.ranges[i]));
        return row;
    }
    if (mode == Mode::Markers) {
        appendEnds(row, *evaluation.ends, evaluation.peltier);
        return row;
    }
    const fit::IntervalFit &selected = *evaluation.fit;
    const fit::FitResult &result = selected.result;
    row.emplace_back("n0", std::to_string(selected.interval.N0));
    row.emplace_back("n1", std::to_string(selected.interval.N1));
    row.emplace_back("points", std::to_string(result.points));
    const std::vector<std::string> names = parameterNames(mode);
    // The amplitude referred to time 0 of a relaxation late in the log may not be representable:
    // the fit stands, and the amplitude at its first fit point (A_start) says what A would.
    const bool exponential = mode == Mode::Exponential;
    auto value = [&](size_t p, double v) {
        if (!result.ok())
            return std::string();
        return exponential && p == 0 && !result.amplitudeAtZeroAvailable() ? std::string(kNotAvailable) : number(v);
    };
    for (size_t p = 0; p < names.size(); ++p)
        row.emplace_back(names[p], value(p, result.parameters[p]));
    for (size_t p = 0; p < names.size(); ++p)
        row.emplace_back(names[p] + "_err", value(p, result.errors[p]));
    row.emplace_back("r2", result.ok() ? number(result.r2) : "");
    row.emplace_back("status", fit::FITSTATUSKEY(result.status));
    row.emplace_back("trust", result.ok() ? fit::TRUSTKEY(fit::TRUST(result)) : "");
    if (exponential) {
        row.emplace_back("t_start", result.ok() ? number(result.startTime) : "");
        row.emplace_back("A_start", result.ok() ? number(result.startAmplitude) : "");
        row.emplace_back("A_start_err", result.ok() ? number(result.startAmplitudeError) : "");
        row.emplace_back("interval", INTERVALRULEKEY(evaluation.rule));
    }
    return row;
}

void printRows(const Options &options, const std::vector<FileEvaluation> &evaluations, std::ostream &out)
{
    const std::vector<std::string> keys = keysOf(options.mode);
    const bool table = evaluations.size() > 1;
    if (table) {
        out << "file";
        for (const std::string &key : keys)
            out << "," << key;
        out << "\n";
    }
    for (const FileEvaluation &evaluation : evaluations) {
        const Row row = rowOf(options.mode, evaluation);
        if (!table) {
            for (const auto &[key, value] : row)
                out << key << "=" << value << "\n";
            continue;
        }
        const std::map<std::string, std::string> values(row.begin(), row.end());
        out << fit::CSVFIELD(evaluation.file);
        for (const std::string &key : keys) {
            const auto found = values.find(key);
            out << "," << (found == values.end() ? "" : fit::CSVFIELD(found->second));
        }
        out << "\n";
    }
}

// A value of the printed table as a cell: a number where its text is one (the shortest text of
// the double, so the cell holds the same double), else the text.
files::Cell cellOf(const std::string &text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size())
        return files::Cell::of(value);
    return text.empty() ? files::Cell{} : files::Cell::of(text);
}

// The printed table as a workbook, with each fit's trust mark and the class's statistics below.
void writeWorkbook(const Options &options, const std::vector<FileEvaluation> &evaluations, std::ostream &err,
                   int &exitCode)
{
    using files::Cell;
    const std::vector<std::string> keys = keysOf(options.mode);
    const bool fitted = fits(options.mode);
    files::Sheet sheet{"thermex-fit", {}};
    std::vector<Cell> header{Cell::of("file")};
    for (const std::string &key : keys)
        header.push_back(Cell::of(key));
    if (fitted)
        header.push_back(Cell::of("trust"));
    sheet.rows.push_back(std::move(header));
    for (const FileEvaluation &evaluation : evaluations) {
        const Row row = rowOf(options.mode, evaluation);
        const std::map<std::string, std::string> values(row.begin(), row.end());
        std::vector<Cell> cells{Cell::of(evaluation.file)};
        for (const std::string &key : keys) {
            const auto found = values.find(key);
            cells.push_back(found == values.end() ? Cell{} : cellOf(found->second));
        }
        if (fitted && evaluation.fit && evaluation.fit->result.ok())
            cells.push_back(Cell::of(fit::TRUSTKEY(fit::TRUST(evaluation.fit->result))));
        sheet.rows.push_back(std::move(cells));
    }
    if (fitted) {
        const ClassStatistics statistics = classStatistics(options.mode, evaluations);
        sheet.rows.emplace_back();
        sheet.rows.push_back({Cell::of("class"), Cell::of("mean"), Cell::of("standard deviation")});
        for (const ClassStatistic &s : statistics.values) {
            // No file fitted has no mean, one no deviation: such a cell stays empty.
            sheet.rows.push_back({Cell::of(std::string(s.name) + " [" + s.unit + "]"),
                                  std::isfinite(s.mean) ? Cell::of(s.mean) : Cell{},
                                  std::isfinite(s.deviation) ? Cell::of(s.deviation) : Cell{}});
        }
        sheet.rows.push_back({Cell::of("files fitted"), Cell::of(double(statistics.fitted))});
        sheet.rows.push_back({Cell::of("not to be trusted"), Cell::of(double(statistics.untrusted))});
    }
    const files::SaveResult saved = files::writeXlsxFile(app::onDisk(QString::fromLocal8Bit(options.xlsx)), std::span(&sheet, 1));
    if (!saved.ok) {
        err << saved.error << "\n";
        exitCode = std::max(exitCode, EXIT_BADINPUT);
    }
}

QString commandLine(const std::vector<std::string> &arguments)
{
    QStringList words{QStringLiteral("thermex-fit")};
    for (const std::string &argument : arguments) {
        const QString word = QString::fromLocal8Bit(argument);
        words << (word.contains(QLatin1Char(' ')) ? QLatin1Char('"') + word + QLatin1Char('"') : word);
    }
    return words.join(QLatin1Char(' '));
}

// The report loads every readable file again, to hold one log at a time, and shows its evaluation.
void writeReport(const Options &options, const std::vector<std::string> &arguments,
                 const std::vector<FileEvaluation> &evaluations, std::ostream &err, int &exitCode)
{
    const ChartOnPage chartOnPage = [&](const FileEvaluation &evaluation, QCPPainter &painter, const QPaintDevice &page) {
        LoadedFile loaded(evaluation.file);
        if (evaluation.fit)
            fit::SHOWFIT(loaded.fit, fitKindOf(options.mode), *evaluation.fit);
        ShownChart shown(options, loaded);
        return chart::printChartOn(shown.chart(), painter, page);
    };
    const ReportHeading heading{QDateTime::currentDateTime(), commandLine(arguments),
                                QString::fromLocal8Bit(options.title)};
    const QString error = writeClassReport(QString::fromLocal8Bit(options.report), options.mode, evaluations, heading,
                                           chartOnPage);
    if (!error.isEmpty()) {
        err << error.toLocal8Bit().constData() << "\n";
        exitCode = std::max(exitCode, EXIT_BADINPUT);
    }
}

} // namespace

int runFitCommand(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err)
{
    const std::optional<Options> options = parseOptions(arguments, err);
    if (!options)
        return EXIT_BADINPUT;
    // Images and the report are drawn with Qt's widgets; loading and fitting need no more than the
    // standard library, and start much quicker without an application object.
    int argc = 1;
    char name[] = "thermex-fit";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QApplication> drawing;
    const bool draws = !options->image.empty() || !options->imageDir.empty() || !options->report.empty();
    if (draws && !QCoreApplication::instance()) {
        drawing = std::make_unique<QApplication>(argc, argv);
        chart::drawGlyphsWhole();
    }
    lang::Translations translations(options->language.value_or(lang::chosenLanguage()));
    if (QCoreApplication *application = QCoreApplication::instance())
        translations.installIn(*application);

    int exitCode = EXIT_ALLVALID;
    std::vector<FileEvaluation> evaluations;
    for (const std::string &file : options->files) {
        if (const std::string reason = options->files.size() > 1 ? leftOutReason(file) : std::string(); !reason.empty()) {
            err << file << ": " << reason << "\n";
            FileEvaluation leftOut;
            leftOut.file = file;
            leftOut.outcome = FileEvaluation::Outcome::LeftOut;
            leftOut.problem = reason;
            evaluations.push_back(leftOut);
            continue;
        }
        evaluations.push_back(evaluateFile(*options, file, err, exitCode));
    }
    printRows(*options, evaluations, out);
    if (!options->report.empty())
        writeReport(*options, arguments, evaluations, err, exitCode);
    if (!options->xlsx.empty())
        writeWorkbook(*options, evaluations, err, exitCode);
    return exitCode;
}

} // namespace thermex::fitcli
