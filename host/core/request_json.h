// The limits every bridge request meets, in both transports, and the one JSON reader that
// applies them while it reads: no recursion, no copy, time linear in the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "core/command_table.h"

namespace volmar {

// Largest request accepted; a generated project with its shaders stays far below it.
inline constexpr std::size_t kMaxRequestBytes = 64 * 1024 * 1024;
// The page's requests are a few levels deep and hold a few keys per file.
inline constexpr std::size_t kMaxRequestDepth = 64;
inline constexpr std::size_t kMaxRequestKeys = 100'000;

// Why a request text was refused: past a limit (size, depth, keys) or not JSON at all.
struct RequestRefusal {
  bool over_limit = false;
  std::string reason;
};

// Reads one JSON value; a repeated key keeps its last value, as JavaScript's JSON.parse does.
std::variant<Json, RequestRefusal> read_request_json(std::string_view text);

}  // namespace volmar
