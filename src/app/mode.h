#pragma once
// The operating mode, fixed when the program is built: analysis-only (no apparatus) when true.

namespace thermex::app {
inline constexpr bool EVAULB = THERMEX_EVAULB;
} // namespace thermex::app
