// UTF-8 decoding for names and captured program output.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace volmar {

// Decodes the code point at `pos` and advances past it. On an ill-formed sequence answers
// nullopt and advances past its maximal subpart (at least one byte).
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos);

bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

void append_utf8(std::string& out, char32_t code_point);

}  // namespace volmar
