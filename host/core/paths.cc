/*
 * Locates the program's folder, checks names and relative paths that come from outside, and
 * converts paths to and from UTF-8. The two name checks work on the text alone and never touch the
 * disk.
 */
#include "core/paths.h"

#include <cstdlib>
#include <iostream>

#include "core/utf8.h"

namespace volmar {

std::optional<std::filesystem::path> installation_dir(const Platform& platform) {
  const auto exe = platform.executable_path();
  if (!exe || !exe->has_parent_path()) return std::nullopt;
  return exe->parent_path();
}

void trace_projects_root(const Platform& platform, std::string_view program) {
  // Asked before the trace check, so the root is chosen even when tracing is off.
  const auto root = platform.projects_root();
  if (!std::getenv("VOLMAR_TRACE")) return;
  if (!root) {
    std::cerr << program << ": projects nowhere: " << kNoInstallDirMessage << std::endl;
    return;
  }
  std::cerr << program << ": projects in " << path_to_utf8(root->dir / "Graphes")
            << (root->beside_executable
                    ? " (beside the program)"
                    : " (the user's data folder: the program's folder cannot be written)")
            << std::endl;
}

// The explicit length 4 in the search keeps the NUL in the set; a plain literal would end there.
bool is_single_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

bool is_contained_relative_path(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  if (path.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos) return false;
  std::size_t start = 0;
  // Compares whole components: "a/../b" is refused at its second one, while "a..b" passes. Without
  // a further separator, `end` is the text's size and the next `start` ends the loop.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool entry_exists(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling one still counts. A status that cannot be
  // read answers false.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::filesystem::path path_from_utf8(std::string_view text) {
  // The char8_t string makes the path read the text as UTF-8 on every platform, not in the native
  // narrow encoding.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string path_to_utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return to_valid_utf8(std::string(text.begin(), text.end()));
}

}  // namespace volmar
