#pragma once

#include "lang/words.h"

#include <string>
#include <system_error>

namespace thermex::files {

// The system's words for an errno value, for the messages the user reads.
inline std::string reasonOf(int error)
{
    return error != 0 ? std::generic_category().message(error) : lang::translate("Files", "unknown error");
}

} // namespace thermex::files
