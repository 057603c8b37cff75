#include "lang/words.h"

namespace thermex::lang {

namespace {
Translation gTranslation = nullptr;
} // namespace

std::string translate(const char *context, const char *source)
{
    return gTranslation ? gTranslation(context, source) : std::string(source);
}

std::string withArguments(std::string_view text, std::initializer_list<std::string_view> arguments)
{
    std::string result;
    result.reserve(text.size());
    // One pass: a "%2" inside an argument, a file's name for example, stays as it is.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (text[at] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < arguments.size()) {
            result += arguments.begin()[next - '1'];
            ++at;
        } else {
            result += text[at];
        }
    }
    return result;
}

void useTranslation(Translation translation)
{
    gTranslation = translation;
}

} // namespace thermex::lang
