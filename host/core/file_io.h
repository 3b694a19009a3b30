// Whole-file reads and writes that report the OS's own error text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace volmar {

// Answers the error text on failure, nullopt on success.
std::optional<std::string> read_file(const std::filesystem::path& path, std::string& contents);

// Writes `bytes` exactly, replacing an existing file.
std::optional<std::string> write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace volmar
