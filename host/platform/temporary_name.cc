/*
 * Makes and recognises names built from a given name, a dot and six random letters or digits; both
 * directions use the same alphabet and length.
 */
#include "platform/temporary_name.h"

#include <array>

#include "platform/process_control.h"

namespace volmar {

namespace {

constexpr std::string_view kSuffixLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSuffixLength = 6;

}  // namespace

std::optional<std::string> temporary_name(std::string_view name) {
  std::array<unsigned char, kSuffixLength> random{};
  if (!system_random(random)) return std::nullopt;
  std::string temporary = std::string(name) + ".";
  for (const unsigned char byte : random) temporary += kSuffixLetters[byte % kSuffixLetters.size()];
  return temporary;
}

bool is_temporary_of(std::string_view entry, std::string_view name) {
  // Checking the length first keeps entry[name.size()] in range: for "a.txt" only entries of 5 + 1
  // + 6 = 12 characters go further.
  if (entry.size() != name.size() + 1 + kSuffixLength || !entry.starts_with(name) ||
      entry[name.size()] != '.') {
    return false;
  }
  return entry.substr(name.size() + 1).find_first_not_of(kSuffixLetters) == std::string_view::npos;
}

}  // namespace volmar
