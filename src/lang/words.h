#pragma once
// The texts of the libraries without Qt, in the user's language. A program that speaks another
// language than English hands its translation in at start-up (lang/language.h); until then, and in
// the tests of those libraries, every text is its English source.

#include <initializer_list>
#include <string>
#include <string_view>

namespace thermex::lang {

// The text of source, an English text, in the user's language. context groups the texts of one
// part of the program for the translator; lupdate finds the calls by this name.
std::string translate(const char *context, const char *source);

// The text with %1, %2, ... replaced by the arguments in their order, as QString::arg does.
std::string withArguments(std::string_view text, std::initializer_list<std::string_view> arguments);

// What translate() asks from now on; nullptr: the English source.
using Translation = std::string (*)(const char *context, const char *source);
void useTranslation(Translation translation);

} // namespace thermex::lang
