/*
 * Checks the two text rules beneath project names: how ill-formed UTF-8 is repaired, and which
 * characters a directory name keeps.
 */
#include <gtest/gtest.h>

#include "core/dir_name.h"
#include "core/utf8.h"

namespace volmar {
namespace {

TEST(Utf8, IllFormedSequencesBecomeOneReplacementCharacterEach) {
  // A cut-off but well-begun sequence counts once, while overlong, surrogate and out-of-range
  // forms count once per byte. Literals are split where a following letter such as b would be read
  // as another hex digit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"a\xff"
       "b",
       "a\uFFFD"
       "b"},
      {"\xe2\x82"
       "x",
       "\uFFFD"
       "x"},                                             // cut-off sequence: one replacement
      {"\xc0\xaf", "\uFFFD\uFFFD"},                      // overlong "/" is never decoded as "/"
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"end\xe2", "end\uFFFD"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(to_valid_utf8(in), out);
    // Text is valid exactly when the repair leaves it unchanged.
    EXPECT_EQ(is_valid_utf8(in), in == out);
  }
}

TEST(DirName, UnicodeLettersAndDigitsAreKept) {
  for (char32_t kept : {U'a', U'Z', U'0', U'é', U'ß', U'Ж', U'中', U'٣', U'½', U'Ⅻ', U'\u093F'}) {
    EXPECT_TRUE(is_letter_or_digit(kept)) << static_cast<unsigned>(kept);
  }
  // A blank is no letter or digit, yet directory names keep it, as the last check shows.
  for (char32_t replaced :
       {U'.', U'/', U'\\', U':', U' ', U'\t', U'\u00A0', U'\u2013', U'😀', U'\u0301', U'\0'}) {
    EXPECT_FALSE(is_letter_or_digit(replaced)) << static_cast<unsigned>(replaced);
  }
  // The stray byte and the cut-off pair each end up as one underscore.
  EXPECT_EQ(project_dir_name("x\xff\xe2\x82y"), "x__y");
  EXPECT_EQ(project_dir_name(" lead and trail "), " lead and trail ");
}

}  // namespace
}  // namespace volmar
