/*
 * Reads and writes whole files through C streams, answering the system's error text or nothing on
 * success. The owning handle closes the stream on every early return.
 */
#include "core/file_io.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace volmar {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Must be called right after the failing call, before another one overwrites errno.
std::string last_error() { return std::generic_category().message(errno); }

// Windows paths are wide strings and need the wide open call. Binary mode keeps line endings
// untranslated.
File open_file(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
  return File(_wfopen(path.c_str(), write ? L"wb" : L"rb"));
#else
  return File(std::fopen(path.c_str(), write ? "wb" : "rb"));
#endif
}

}  // namespace

// `contents` stays untouched if the open fails, but holds the part read so far if a later read
// fails.
std::optional<std::string> read_file(const std::filesystem::path& path, std::string& contents) {
  File file = open_file(path, false);
  if (!file) return last_error();
  contents.clear();
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    contents.append(buffer, count);
  }
  // fread answers 0 both at the end and on an error; only ferror tells them apart.
  if (std::ferror(file.get())) return last_error();
  return std::nullopt;
}

std::optional<std::string> write_file(const std::filesystem::path& path, std::string_view bytes) {
  File file = open_file(path, true);
  if (!file) return last_error();
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    return last_error();
  }
  // fclose flushes; a failure there (a full disk) is a failed write.
  if (std::fclose(file.release()) != 0) return last_error();
  return std::nullopt;
}

}  // namespace volmar
