// Names of the temporary files a replacement writes beside its target: "<name>.XXXXXX", the
// form glib's replacements used too, so their leftovers are recognised.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace volmar {

// A fresh random temporary name for `name`; nullopt when the random source fails.
std::optional<std::string> temporary_name(std::string_view name);

bool is_temporary_of(std::string_view entry, std::string_view name);

}  // namespace volmar
