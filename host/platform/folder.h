// File access that stays inside a folder. Names are single path components opened relative
// to an open folder; links are never followed, only regular files are read (a FIFO or a
// device named like a project file neither hangs nor floods a reader), reads are capped, and
// files are replaced through a temporary file renamed over them, never written through.
// linux/folder.cc implements it with openat and O_NOFOLLOW.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace volmar {

class Folder {
 public:
  // Opens `path` itself, following links on the way: the caller trusts it (the install dir,
  // the folder a user chose). Answers the folder or the OS's error text.
  static std::variant<Folder, std::string> open(const std::filesystem::path& path);

  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // The sub-folder `name`, created first when `create`; a link there is refused.
  std::variant<Folder, std::string> child(std::string_view name, bool create) const;

  // The folder `relative` leads to, each step a child() of the one before ("." steps stay).
  std::variant<Folder, std::string> descend(const std::filesystem::path& relative,
                                            bool create) const;

  // True when `name` is a regular file here (not a link, folder, FIFO or device).
  bool has_file(std::string_view name) const;
  // True when anything, even a dangling link, is named `name` here.
  bool has_entry(std::string_view name) const;
  // True when `folder` is still the sub-folder `name` here: not moved away, deleted or replaced
  // since it was opened.
  bool holds(std::string_view name, const Folder& folder) const;

  // The whole regular file `name`; refuses links, special files and files past `max_bytes`.
  // Answers the error text on failure.
  std::optional<std::string> read(std::string_view name, std::size_t max_bytes,
                                  std::string& contents) const;

  // Replaces `name` with `bytes` (and, when `executable`, the mode of a program) through a
  // temporary file beside it, renamed over the old entry: readers never see a partial file and
  // a link at `name` is replaced, not followed. With `durable`, the data reach the disk first.
  std::optional<std::string> replace(std::string_view name, std::string_view bytes, bool durable,
                                     bool executable = false) const;

  // Like replace, with the contents of the regular file at `source` (any size).
  std::optional<std::string> replace_with_copy(std::string_view name,
                                               const std::filesystem::path& source,
                                               bool executable) const;

  // Removes the temporary files of `name` left here by replacements that never finished (the
  // process was killed); those of replacements still running are kept.
  void remove_abandoned_temporaries(std::string_view name) const;

 private:
  explicit Folder(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

}  // namespace volmar
