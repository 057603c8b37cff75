// Any bytes as a measurement file: the reader must neither crash nor store a broken record, and
// what it loads must survive a save and a reload unchanged.
#include "files/measurement_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

using namespace thermex;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Reused between inputs: the reader never needs them cleared.
std::array<data::DATA_T, data::DATASIZE + 1> loadedLog, reloadedLog;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    const files::LoadResult result = files::parseMeasurement(text, loadedLog);
    check(result.records >= 0 && result.records <= data::DATASIZE);
    check(result.message.empty() == (result.status == files::LoadStatus::Complete));
    check((result.records == 0) == (result.status == files::LoadStatus::Refused));
    check((result.stopLine > 0) <= (result.status == files::LoadStatus::Stopped ||
                                    result.status == files::LoadStatus::Refused));
    if (result.records == 0)
        return 0;

    const std::span<const data::DATA_T> loaded(loadedLog.data() + 1, static_cast<std::size_t>(result.records));
    for (const data::DATA_T &record : loaded)
        check(std::isfinite(record.TIME) && std::isfinite(record.DT) && std::isfinite(record.T1) &&
              std::isfinite(record.T2) && std::isfinite(record.CURRENT) && std::isfinite(record.THERMOF));
    // Saved, the records read back completely; saved again, the text is byte-identical.
    const std::string saved = files::formatMeasurement(result.peltier, loaded);
    const files::LoadResult again = files::parseMeasurement(saved, reloadedLog);
    check(again.status == files::LoadStatus::Complete && again.records == result.records &&
          again.peltier == result.peltier);
    const std::span<const data::DATA_T> reread(reloadedLog.data() + 1, static_cast<std::size_t>(again.records));
    check(files::formatMeasurement(again.peltier, reread) == saved);
    return 0;
}
