// Shared test fixtures: throw-away directories, a platform whose install and temp dirs live
// in one, fake programs on PATH.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/linux/linux_platform.h"

namespace volmar::testing {

// A fresh directory under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The real Linux services, except that the executable sits in `root`/bin and the temp dir
// is `root`/tmp, so nothing is written beside the real build or into the shared /tmp.
class TestPlatform : public LinuxPlatform {
 public:
  explicit TestPlatform(const std::filesystem::path& root);

  std::optional<std::filesystem::path> executable_path() const override { return exe_; }
  std::filesystem::path temp_dir() const override { return temp_; }

  // Deleted for good: a test never fills the real desktop's trash.
  std::optional<std::string> discard_directory(const std::filesystem::path& path) const override {
    return Platform::discard_directory(path);
  }

  std::filesystem::path install_dir() const { return exe_->parent_path(); }
  void forget_executable() { exe_.reset(); }

 private:
  std::optional<std::filesystem::path> exe_;
  std::filesystem::path temp_;
};

// Puts `dir` alone on PATH (plus /usr/bin:/bin for the shell tools fake programs use, unless
// `only`) for the scope's lifetime.
class ScopedPath {
 public:
  explicit ScopedPath(const std::filesystem::path& dir, bool only = false);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::optional<std::string> saved_;
};

// Writes an executable /bin/sh script.
void write_script(const std::filesystem::path& path, const std::string& body);

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);

// Processes whose parent is this one and that have ended without being reaped.
int zombie_children();

}  // namespace volmar::testing
