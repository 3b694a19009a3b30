// Path helpers shared by the storage and build commands.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace volmar {

inline constexpr std::string_view kNoInstallDirMessage =
    "Cannot determine Volmar installation directory";

// The folder holding the running executable.
std::optional<std::filesystem::path> installation_dir(const Platform& platform);

// Under VOLMAR_TRACE, says on standard error where this run keeps its projects and why:
// "<program>: projects in <folder> (...)". Called at start-up, which makes the choice.
void trace_projects_root(const Platform& platform, std::string_view program);

// A single non-empty path component that stays inside its parent: no "/", "\", ":" or NUL,
// and neither "." nor "..".
bool is_single_name(std::string_view name);

// A relative path that stays inside the folder it is joined to: no root, no drive, no ":",
// no NUL and no ".." component ("/" and "\" both count as separators).
bool is_contained_relative_path(std::string_view path);

// True when something (even a dangling link) exists at `path`.
bool entry_exists(const std::filesystem::path& path);

std::filesystem::path path_from_utf8(std::string_view text);
// The path as UTF-8 text; bytes that are not UTF-8 become U+FFFD.
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace volmar
