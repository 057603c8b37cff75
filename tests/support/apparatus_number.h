#pragma once

#include <charconv>
#include <string>

namespace thermex::test_support {

// A number as the apparatus writes it: three decimals and a "." whatever the C library's locale.
inline std::string apparatusNumber(double value)
{
    char text[400]; // the widest double in fixed notation
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr);
}

} // namespace thermex::test_support
