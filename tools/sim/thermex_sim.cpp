// thermex-sim: a stand-in for the Peltier/Seebeck apparatus on a pseudo-terminal, so live mode can
// be tried and tested without the hardware. It answers like the apparatus, with plausible
// physics, and can inject the faults a real serial line shows.
#include "cli/standard_options.h"
#include "sim/answer_faults.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: thermex-sim [OPTION]...\n"
    "Opens a pseudo-terminal, prints its path and answers like the thermex apparatus.\n"
    "  --link PATH            also make PATH a symbolic link to the terminal (replaces an old link)\n"
    "  --speed N              run the apparatus clock N times faster (default 1)\n"
    "  --seed N               seed of the measurement noise (default 1)\n"
    "  --lose-first-line K    the K-th frame comes without its first line\n"
    "  --garbage K            three garbage lines before the K-th frame\n"
    "  --cut-frame K          the K-th frame stops after its third value\n"
    "  --cut-line K           the K-th frame stops in the middle of its fourth value\n"
    "  --babble K             the K-th answer is 150 lines of text without \"End\"\n"
    "  --silent-after N       no answer to data requests after N frames\n"
    "  --wrong-greeting       greet in lower case\n"
    "  --unplug-after N       after N frames close the terminal and remove the link, as a pulled cable\n"
    "  --replug-after S       S seconds after the unplug open a new terminal, print its path and point\n"
    "                         the link at it, as the cable plugged in again\n"
    "  --chaos SEED           answer data requests with the faults of a serial line at random: late,\n"
    "                         in pieces, byte by byte, garbage first, without the first line, cut,\n"
    "                         babbling, silent for 0.5 to 5 s, or a hang-up with a replug 0.5 to 5 s\n"
    "                         later (under the --link name); the fault of each frame goes to standard\n"
    "                         error and before the frame in --frames\n"
    "  --frames PATH          also write every frame sent to PATH, one line each\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "Every command received is written to standard error.\n";

constexpr double kAmbient = 22.0;          // °C, the reference side T0
constexpr double kPeltierPerAmpere = -6.0; // °C per ampere: the current cools the measured side
constexpr double kDefaultSetTemperature = 0; // °C the measured side is brought to in a Seebeck run
constexpr double kPeltierTau = 30.0;       // s
constexpr double kHeaterTau = 60.0;        // s
constexpr double kSeebeck = 1.25;          // mV per °C
// Reported on the mode line of a frame while MANUAL 1 holds, in place of the THERMO number, which
// can only be 0 to 3.
constexpr int kManualMode = 5;
constexpr int kBabbleLines = 150;

// Three decimals and a "." whatever the C library's locale.
std::string fixed3(double value)
{
    // The largest double needs a sign, 309 digits, a point and three decimals, 314 characters in
    // all, so to_chars never runs out of room and its error code can go unread.
    char text[400]; // the widest double in fixed notation
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr);
}

// The frame numbers (loseFirstLine to babble) count from 1, so their default 0 matches no frame.
// For silentAfter, 0 already means something (no data at all), so off is -1. A negative
// unplugAfter, replugAfter or chaos also means the option was not given.
struct Options {
    const char *link = nullptr;
    const char *frames = nullptr;
    double speed = 1;
    unsigned seed = 1;
    long loseFirstLine = 0, garbage = 0, cutFrame = 0, cutLine = 0, babble = 0, silentAfter = -1, unplugAfter = -1;
    double replugAfter = -1;
    long chaos = -1;
    bool wrongGreeting = false;
};

// A model of the apparatus that moves only when a command arrives: handle() first brings the
// temperature difference up to the present, then changes a setting or builds a frame from the
// state. No timer runs between commands. The faults asked for by frame number are built in here;
// those of --chaos are applied by main to the finished answer.
class Apparatus {
public:
    // Apparatus time starts at 0 here, and the noise generator starts from the seed again, so the
    // noise repeats after each RESET.
    Apparatus(const Options &options) : mOptions(options), mNoise(options.seed) { mResetAt = now(); mLastUpdate = 0; }

    // The answer to one command line, possibly empty.
    std::string handle(const std::string &command)
    {
        // Must come before any setting changes: the time since the last command passed under the
        // old current, mode and set temperature, and has to be reckoned with those.
        advance();
        if (command == "RESET") {
            *this = Apparatus(mOptions);
            // The assignment above also set the frame counter back to 0, so the K of --garbage,
            // --cut-frame and the like counts from the latest RESET.
            return mOptions.wrongGreeting ? "starting peltier\r\n" : "Starting Peltier\r\n";
        }
        if (command == "GETDATA")
            return frame();
        if (command == "MANUAL 0" || command == "MANUAL 1") {
            mManual = command.back() == '1';
        } else if (startsWith(command, "THERMO ") && command.size() == 8 && command[7] >= '0' && command[7] <= '3') {
            // The length check makes this exactly one digit: "THERMO 12" changes nothing.
            mThermo = command[7] - '0';
        } else if (startsWith(command, "CURRENT ")) {
            mSetCurrent = number(command.substr(8));
        } else if (startsWith(command, "SETTEMP ")) {
            mSetTemperature = number(command.substr(8));
        }
        // Settings and unknown commands are not acknowledged; main sends nothing for an empty
        // answer.
        return std::string();
    }

private:
    static bool startsWith(const std::string &text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

    // The apparatus takes a decimal comma as well as a point, and reads what it can: blanks, a sign
    // and trailing text are allowed, and a command without a number means 0.
    static double number(std::string text)
    {
        // from_chars knows only the point, whatever the locale, so the comma is replaced first:
        // "1,5 A" is read as 1.5.
        for (char &c : text)
            c = c == ',' ? '.' : c;
        std::string_view digits = text;
        // For text that is all blanks find_first_not_of gives npos; the minimum with the size
        // keeps remove_prefix within the view.
        digits.remove_prefix(std::min(digits.find_first_not_of(" \t"), digits.size()));
        // from_chars accepts a leading minus but not a plus.
        if (digits.starts_with('+'))
            digits.remove_prefix(1);
        // from_chars leaves this untouched when it finds no number, which is how a bare command
        // comes to mean 0.
        double value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value;
    }

    // Seconds on the steady clock, so that setting the system's time cannot make the model jump or
    // run backwards.
    static double now()
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

    // Apparatus seconds since the reset: with --speed 10, three real seconds count as 30.
    double elapsed() const { return (now() - mResetAt) * mOptions.speed; }

    // The current through the module, in amperes: the command's scale is 5/4.9 of it.
    double moduleCurrent() const { return !mManual && (mThermo == 0 || mThermo == 2) ? mSetCurrent * 4.9 / 5 : 0; }

    // Moves mDt towards its target by the exact solution of a first-order lag, so the result does
    // not depend on how often commands arrive. Example: MANUAL 0, THERMO 0 and CURRENT 5 give 4.9
    // A and a target of -29.4 °C; starting from 0, after 30 s (one tau) mDt is -29.4 * (1 - 1/e),
    // about -18.6 °C.
    void advance()
    {
        const double t = elapsed();
        double target = 0, tau = kPeltierTau;
        // The Seebeck run: the target is the set temperature relative to ambient, so the default
        // of 0 °C means a difference of -22.
        if (!mManual && mThermo == 3) {
            target = mSetTemperature - kAmbient;
            tau = kHeaterTau;
        } else {
            // In manual mode and in mode 1 the module current is 0, so the difference decays back
            // to 0 through this same branch.
            target = kPeltierPerAmpere * moduleCurrent();
        }
        mDt = target + (mDt - target) * std::exp(-(t - mLastUpdate) / tau);
        mLastUpdate = t;
    }

    double noise(double sigma) { return std::normal_distribution<double>(0, sigma)(mNoise); }

    // Builds the answer to GETDATA: "Data", six values (voltage, current, measured temperature,
    // reference temperature, their difference, time), the mode and "End", nine lines in all. The
    // cut faults return early with what has been built so far.
    std::string frame()
    {
        // Counted before the checks, so the first frame is number 1. Silent, cut and babbled
        // answers count too.
        ++mFrames;
        if (mOptions.silentAfter >= 0 && mFrames > mOptions.silentAfter)
            return std::string();
        // Drawn once and used for both temperatures, so that their difference agrees with the
        // fifth value apart from rounding.
        const double t0 = kAmbient + noise(0.01);
        const double values[] = {kSeebeck * mDt + noise(0.02), moduleCurrent() + noise(0.001), t0 + mDt, t0, mDt,
                                 mLastUpdate};
        std::string text;
        if (mFrames == mOptions.babble) {
            for (int line = 1; line <= kBabbleLines; ++line)
                text += "babble " + std::to_string(line) + "\r\n";
            return text;
        }
        // Ahead of "Data", so the answer no longer begins like a frame and main leaves it out of
        // the --chaos faults.
        if (mFrames == mOptions.garbage)
            text += "#?%\r\nERR 17\r\n\r\n";
        if (mFrames != mOptions.loseFirstLine)
            text += "Data\r\n";
        int lines = 0;
        for (double v : values) {
            // Leaves "Data" and three whole lines; neither the mode nor "End" follows.
            if (mFrames == mOptions.cutFrame && lines == 3)
                return text;
            // Formatted before the cut below, which keeps the text up to and including the point:
            // a reference temperature of "22.004" goes out as "22." without a line end.
            const std::string value = fixed3(v);
            // Cut after the point: the rest of the line never comes.
            if (mFrames == mOptions.cutLine && lines == 3)
                return text + value.substr(0, value.find('.') + 1);
            text += value + "\r\n";
            ++lines;
        }
        text += std::to_string(mManual ? kManualMode : mThermo) + "\r\nEnd\r\n";
        return text;
    }

    // Held by value, as RESET builds the fresh state from it.
    Options mOptions;
    std::mt19937 mNoise;
    // Two different clocks: mResetAt is in real seconds of now(), mLastUpdate in apparatus seconds
    // since the reset.
    double mResetAt = 0, mLastUpdate = 0;
    // mDt is the measured side minus ambient, in °C. mSetCurrent stays in the command's scale;
    // moduleCurrent() converts it to amperes.
    double mDt = 0, mSetCurrent = 0, mSetTemperature = kDefaultSetTemperature;
    int mThermo = 0;
    // Starts in manual mode, so a CURRENT command has no effect on the module until MANUAL 0
    // arrives.
    bool mManual = true;
    long mFrames = 0;
};

// The type a signal handler may write to; the main loop reads it at the top of each pass.
volatile std::sig_atomic_t gStop = 0;

void stop(int)
{
    gStop = 1;
}

// Fills options from the command line and returns false on the first argument it cannot take. An
// option whose value is missing fails its hasValue test and falls through to the last else, like
// an unknown one.
bool parse(int argc, char *argv[], Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Takes the next argument as a whole number from 0 up and moves i past it, so hasValue
        // must have been checked first. "12x" and "-1" are refused.
        auto count = [&](long &into) {
            char *end = nullptr;
            into = std::strtol(argv[++i], &end, 10);
            return *end == '\0' && into >= 0;
        };
        if (arg == "--wrong-greeting") {
            options.wrongGreeting = true;
        } else if (arg == "--link" && hasValue) {
            options.link = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            options.frames = argv[++i];
        } else if (arg == "--speed" && hasValue) {
            const std::string_view speed = argv[++i];
            const auto [end, error] = std::from_chars(speed.data(), speed.data() + speed.size(), options.speed);
            // The whole argument must be a number, so "2x" is refused. The negated comparison
            // turns away NaN as well as zero and negative speeds.
            if (error != std::errc() || end != speed.data() + speed.size() || !(options.speed > 0))
                return false;
        } else if (arg == "--seed" && hasValue) {
            long seed = 0;
            if (!count(seed))
                return false;
            options.seed = static_cast<unsigned>(seed);
        } else if (arg == "--lose-first-line" && hasValue) {
            if (!count(options.loseFirstLine))
                return false;
        } else if (arg == "--garbage" && hasValue) {
            if (!count(options.garbage))
                return false;
        } else if (arg == "--cut-frame" && hasValue) {
            if (!count(options.cutFrame))
                return false;
        } else if (arg == "--cut-line" && hasValue) {
            if (!count(options.cutLine))
                return false;
        } else if (arg == "--babble" && hasValue) {
            if (!count(options.babble))
                return false;
        } else if (arg == "--silent-after" && hasValue) {
            if (!count(options.silentAfter))
                return false;
        } else if (arg == "--unplug-after" && hasValue) {
            if (!count(options.unplugAfter))
                return false;
        } else if (arg == "--chaos" && hasValue) {
            if (!count(options.chaos))
                return false;
        } else if (arg == "--replug-after" && hasValue) {
            options.replugAfter = std::strtod(argv[++i], nullptr);
            // Negated so that NaN is refused too.
            if (!(options.replugAfter >= 0))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Writes the whole text, going on after a partial write and retrying one that a signal
// interrupted. On false, errno still holds the reason for the caller's perror.
bool writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The apparatus's end of a pseudo-terminal, and the link that names the program's end.
struct Terminal {
    // Both -1 while closed; isOpen() goes by master alone.
    int master = -1, slave = -1;
    int programSide = -1; // tells when the program's end is opened and closed
    int programOpens = 0; // descriptors of the program's end open now
    std::string path;

    bool isOpen() const { return master >= 0; }

    // Opens a new terminal, makes it raw, starts the watch and only then sets the link, so whoever
    // follows the link finds a terminal that is ready. The watch comes after openpty, so the
    // simulator's own opening of the slave is not counted as the program's.
    bool open(const char *link)
    {
        char slavePath[256] = {};
        if (::openpty(&master, &slave, slavePath, nullptr, nullptr) != 0) {
            std::perror("thermex-sim: openpty");
            return false;
        }
        path = slavePath;
        // Raw, so nothing written to the program is echoed back to the simulator. The simulator keeps
        // its own end of the terminal open: the program may close and reopen its side at will.
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        // Non-blocking, because noticeProgramSide() reads until the queue is empty and would
        // otherwise hang there.
        programSide = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Reported but not fatal: the terminal still answers, only the program's opening and
        // closing goes unnoticed.
        if (programSide < 0 || ::inotify_add_watch(programSide, slavePath, IN_OPEN | IN_CLOSE) < 0)
            std::perror("thermex-sim: cannot watch the terminal");
        if (link) {
            struct stat existing {};
            // lstat looks at the link itself, so one that points to a vanished terminal is
            // replaced too. Anything else at that path is left alone; symlink then fails and so
            // does open().
            if (::lstat(link, &existing) == 0 && S_ISLNK(existing.st_mode))
                ::unlink(link);
            if (::symlink(slavePath, link) != 0) {
                std::fprintf(stderr, "thermex-sim: cannot link %s: %s\n", link, std::strerror(errno));
                return false;
            }
        }
        return true;
    }

    // Qt's serial port makes the terminal exclusive while it holds it, and a program killed
    // meanwhile never lifts that. A USB serial port ends with its last descriptor; this terminal
    // lives on with the simulator's end, so the simulator lifts it once the program's last
    // descriptor is closed, and the program can be started again.
    void noticeProgramSide()
    {
        // Aligned because the event records are read in place from this buffer.
        alignas(inotify_event) char events[4096];
        bool closed = false;
        for (ssize_t n; (n = ::read(programSide, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                if (event->mask & IN_OPEN)
                    ++programOpens;
                if (event->mask & IN_CLOSE) {
                    // Never below 0, so a close whose open was not counted cannot upset the later
                    // count.
                    programOpens = std::max(programOpens - 1, 0);
                    closed = true;
                }
                // Records vary in length: a header, then len bytes of name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        // Looked at only after all waiting events are counted. With two opens and one close the
        // count stays at 1 and the terminal remains exclusive.
        if (closed && programOpens == 0)
            ::ioctl(slave, TIOCNXCL);
    }

    // The program's end hangs up, as a USB serial port does when its cable is pulled.
    void close(const char *link)
    {
        // Makes a second call harmless: main closes at its end even if the cable is already out.
        if (!isOpen())
            return;
        if (link)
            ::unlink(link);
        // The watch goes before the slave, so the simulator's own close is never counted as the
        // program's.
        if (programSide >= 0)
            ::close(programSide);
        ::close(slave);
        ::close(master);
        master = slave = programSide = -1;
        programOpens = 0;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (const auto exitCode = thermex::cli::answerStandardOptions("thermex-sim", kUsage, argc, argv, std::cout))
        return *exitCode;
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Terminal terminal;
    if (!terminal.open(options.link))
        return 1;
    std::printf("%s\n", terminal.path.c_str());
    // Needed when standard output is a pipe: a script waiting for the path would otherwise not see
    // it while the simulator runs.
    std::fflush(stdout);

    // No SA_RESTART among the flags; a signal also ends a waiting poll early, so the loop sees
    // gStop without delay.
    struct sigaction action {};
    action.sa_handler = stop;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    std::FILE *frames = options.frames ? std::fopen(options.frames, "w") : nullptr;
    if (options.frames && !frames) {
        std::fprintf(stderr, "thermex-sim: cannot write %s: %s\n", options.frames, std::strerror(errno));
        return 1;
    }
    Apparatus apparatus(options);
    const auto started = std::chrono::steady_clock::now();
    // Real seconds since the start, not multiplied by --speed: the delays of the faults belong to
    // the line, not to the apparatus clock.
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    // Separate from the measurement noise, so the faults drawn do not change the values in the
    // frames.
    std::mt19937 chaos(static_cast<unsigned>(options.chaos));
    const thermex::sim::Draw draw = [&chaos](unsigned bound) {
        // The distribution includes both ends, hence bound - 1; a bound of 0 would wrap round to
        // the largest unsigned.
        return std::uniform_int_distribution<unsigned>(0, bound - 1)(chaos);
    };
    struct Due {
        double at; // s
        std::string bytes;
    };
    std::vector<Due> due; // answers on their way, oldest first
    // The command line received so far; it is kept between reads, as a command may arrive in
    // parts.
    std::string pending;
    // Counts over the whole run for --unplug-after; unlike the apparatus's own counter, a RESET
    // does not set it back.
    long framesSent = 0;
    // unpluggedAt is negative until the first unplug. replugAfter is a copy because each hang-up
    // of --chaos draws a new delay.
    double unpluggedAt = -1, replugAfter = options.replugAfter;
    // Answers still on their way are lost with the cable, so none of them turns up on the next
    // terminal.
    auto unplug = [&] {
        terminal.close(options.link);
        due.clear();
        unpluggedAt = seconds();
        std::fprintf(stderr, "[%9s s] -- unplugged\n", fixed3(unpluggedAt).c_str());
    };
    while (!gStop) {
        if (!terminal.isOpen()) {
            // With a negative replugAfter the cable stays out and the loop idles until a signal
            // ends it.
            if (replugAfter >= 0 && seconds() - unpluggedAt >= replugAfter) {
                if (!terminal.open(options.link))
                    return 1;
                std::fprintf(stderr, "[%9s s] -- plugged in again: %s\n", fixed3(seconds()).c_str(), terminal.path.c_str());
                std::printf("%s\n", terminal.path.c_str());
                std::fflush(stdout);
                // Half a command from before the unplug must not be joined to the first one on the
                // new terminal.
                pending.clear();
            } else {
                ::usleep(50000);
            }
            continue;
        }
        while (!due.empty() && due.front().at <= seconds()) {
            if (!writeAll(terminal.master, due.front().bytes))
                std::perror("thermex-sim: write");
            due.erase(due.begin());
        }
        // Sleeps until the next piece is due, 200 ms at most: a piece due in 35 ms gives about 35,
        // one due in 2 s gives 200, one overdue gives 0.
        const int waitMs = due.empty() ? 200 : std::clamp(static_cast<int>((due.front().at - seconds()) * 1000), 0, 200);
        pollfd wait[] = {{terminal.master, POLLIN, 0}, {terminal.programSide, POLLIN, 0}};
        if (::poll(wait, 2, waitMs) <= 0)
            continue;
        // Handled before the check for data, as the program may open or close its end without
        // sending anything.
        if (wait[1].revents & POLLIN)
            terminal.noticeProgramSide();
        if (!(wait[0].revents & POLLIN))
            continue;
        char bytes[512];
        const ssize_t n = ::read(terminal.master, bytes, sizeof bytes);
        if (n <= 0)
            continue;
        // Only noted inside the loop, as unplug() closes the terminal and clears the queue; it is
        // carried out once all the bytes read are dealt with.
        bool hangUp = false;
        for (ssize_t i = 0; i < n; ++i) {
            // Dropped, so a command may end in a line feed alone or in a carriage return and line
            // feed.
            if (bytes[i] == '\r')
                continue;
            if (bytes[i] != '\n') {
                pending += bytes[i];
                continue;
            }
            std::fprintf(stderr, "[%9s s] %s\n", fixed3(seconds()).c_str(), pending.c_str());
            const std::string answer = apparatus.handle(pending);
            // shapeAnswer cuts at the frame's line ends and needs at least one. Greetings, silence
            // and answers that already lack "Data" at the front go out unshaped.
            const bool isFrame = pending == "GETDATA" && answer.rfind("Data\r\n", 0) == 0;
            auto fault = thermex::sim::AnswerFault::Whole;
            if (options.chaos >= 0 && isFrame) {
                fault = thermex::sim::pickFault(draw(256));
                const thermex::sim::ShapedAnswer shaped = thermex::sim::shapeAnswer(fault, answer, draw);
                if (fault != thermex::sim::AnswerFault::Whole)
                    std::fprintf(stderr, "[%9s s] -- frame %ld: %s%s%s%s\n", fixed3(seconds()).c_str(), framesSent + 1,
                                 thermex::sim::faultName(fault), shaped.detail.empty() ? "" : " (",
                                 shaped.detail.c_str(), shaped.detail.empty() ? "" : ")");
                for (const thermex::sim::TimedBytes &piece : shaped.pieces)
                    due.push_back({seconds() + piece.atMs / 1000.0, piece.bytes});
                // The pieces of a late answer may fall due after those of the next one, so the
                // queue is put in order of time. The stable sort keeps pieces with equal times,
                // such as bytes 0 ms apart, in their sequence.
                std::stable_sort(due.begin(), due.end(), [](const Due &a, const Due &b) { return a.at < b.at; });
                if (fault == thermex::sim::AnswerFault::HangUp) {
                    hangUp = true;
                    // From 0.5 to 5.0 s, in steps of a millisecond; it overrides --replug-after.
                    replugAfter = (500 + draw(4501)) / 1000.0;
                }
            } else if (!answer.empty()) {
                due.push_back({seconds(), answer});
            }
            // Babble and cut frames count as sent, and so does a frame lost to a hang-up; a silent
            // answer does not.
            if (pending == "GETDATA" && !answer.empty()) {
                ++framesSent;
                if (frames) {
                    if (options.chaos >= 0)
                        std::fprintf(frames, "%s: ", thermex::sim::faultName(fault));
                    // Writes the answer as the apparatus gave it, before --chaos shaped it. Line
                    // ends become blanks, which keeps each frame on one line.
                    for (char c : answer)
                        std::fputc(c == '\r' || c == '\n' ? ' ' : c, frames);
                    std::fputc('\n', frames);
                    std::fflush(frames);
                }
            }
            pending.clear();
        }
        if (hangUp)
            unplug();
        // Once: a cable pulled after the frame went out.
        if (framesSent == options.unplugAfter && unpluggedAt < 0) {
            // Sends what is queued at once, even if not yet due, because unplug() would throw it
            // away and the N-th frame is meant to go out. The test on unpluggedAt above matters
            // after a replug, when framesSent still equals N until the next frame.
            while (!due.empty()) {
                writeAll(terminal.master, due.front().bytes);
                due.erase(due.begin());
            }
            unplug();
        }
    }
    // Removes the link on the way out, so it does not point to a terminal that is gone.
    terminal.close(options.link);
    return 0;
}
