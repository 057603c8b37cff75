// The fuzzer searches the fault schedules for one that loses or invents a sample: its input is read
// as the schedule (each request's answer, the user's actions, how long a box stays open), run through
// the live program on a fake clock. Its length picks how long a run waits for a lost apparatus (not
// at all, 3 s or 60 s), so no byte of a schedule changes meaning. A broken invariant prints the
// schedule in words and aborts.
#include "chaos/fault_schedule.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    using thermex::chaos::kScheduleSettings;
    const thermex::chaos::ScheduleOutcome outcome =
        thermex::chaos::runSchedule({bytes, size}, kScheduleSettings[size % kScheduleSettings.size()]);
    if (outcome.violation) {
        std::fprintf(stderr, "violation: %s\nschedule:\n%s", outcome.violation->c_str(), outcome.schedule.c_str());
        std::abort();
    }
    return 0;
}
