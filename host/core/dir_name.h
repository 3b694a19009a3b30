// The directory a project is stored under, derived from the name the user typed.
#pragma once

#include <string>
#include <string_view>

namespace volmar {

// Letter or digit in the full Unicode sense (Alphabetic property or a number category).
bool is_letter_or_digit(char32_t code_point);

// Every character that is not a letter, digit, blank, "-" or "_" becomes "_"; nothing else
// changes. Bytes that are not valid UTF-8 count as such characters, one "_" per bad sequence.
// The result never holds a path separator, and "." / ".." become "_" / "__".
std::string project_dir_name(std::string_view name);

}  // namespace volmar
