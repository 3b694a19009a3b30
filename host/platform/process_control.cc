/*
 * Turns bytes drawn from the system's random source into lower-case hex, high half first, so the
 * byte 0x3a becomes "3a".
 */
#include "platform/process_control.h"

#include <vector>

namespace volmar {

std::optional<std::string> random_hex(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  if (!system_random(bytes)) return std::nullopt;
  std::string hex;
  for (const unsigned char byte : bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

}  // namespace volmar
