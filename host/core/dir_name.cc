/*
 * Turns a project name into a directory name, one code point at a time, looking letters and digits
 * up in a sorted range table. Different names can give the same result: "a/b" and "a?b" both
 * become "a_b".
 */
#include "core/dir_name.h"

#include <algorithm>

#include "core/unicode_alnum_table.h"
#include "core/utf8.h"

namespace volmar {

bool is_letter_or_digit(char32_t code_point) {
  const CodePointRange* end = kAlnumRanges + kAlnumRangeCount;
  const CodePointRange* range =
      std::upper_bound(kAlnumRanges, end, code_point,
                       [](char32_t cp, const CodePointRange& r) { return cp < r.first; });
  // Only the range before the first one starting past the code point can hold it.
  return range != kAlnumRanges && code_point <= (range - 1)->last;
}

std::string project_dir_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> cp = next_code_point(name, pos);
    const bool kept = cp && (*cp == U' ' || *cp == U'-' || *cp == U'_' || is_letter_or_digit(*cp));
    if (kept) {
      out.append(name.substr(start, pos - start));
    } else {
      out += '_';
    }
  }
  return out;
}

}  // namespace volmar
