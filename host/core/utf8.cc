/*
 * Turns UTF-8 bytes into code points and back, with a single decoder behind both the validity test
 * and the repair. The decoder moves the caller's position forward on good and bad input alike,
 * which is what ends the loops built on it.
 */
#include "core/utf8.h"

namespace volmar {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// `pos` must lie below `text.size()`: the lead byte is read without a check.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length;
  char32_t value;
  // The allowed range of the second byte excludes overlong forms, surrogates and values
  // above U+10FFFF, so a sequence that passes is well-formed.
  unsigned char second_min = 0x80, second_max = 0xBF;
  // C0 and C1 could only start overlong forms, so they fall to the last branch, as do stray
  // continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    ++pos;
    return std::nullopt;
  }
  std::size_t i = 1;
  for (; i < length && pos + i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    const bool in_range = i == 1 ? byte >= second_min && byte <= second_max : is_continuation(byte);
    if (!in_range) break;
    // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (byte & 0x3F);
  }
  // The byte that broke the loop is not consumed, so it is tried as the next lead: E2 82 41
  // advances by 2 and keeps the "A".
  pos += i;
  if (i < length) return std::nullopt;
  return value;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (!next_code_point(text, pos)) return false;
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  // Only a first estimate: one bad byte becomes three.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    if (next_code_point(text, pos)) {
      out.append(text.substr(start, pos - start));
    } else {
      append_utf8(out, U'\uFFFD');
    }
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+FFFD becomes EF BF BD here.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace volmar
