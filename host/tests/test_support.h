// Shared test fixtures: throw-away directories, a platform whose install and temp dirs live
// in one, fake programs on PATH.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

#include <filesystem>
#include <optional>
#include <string>

#include "platform/native_platform.h"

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

// The real services, except that the executable sits in `root`/bin and the temp dir is
// `root`/tmp, so nothing is written beside the real build or into the shared temp dir. On
// Windows the file manager is `root`/fake-bin/explorer.exe.
class TestPlatform : public NativePlatform {
 public:
  explicit TestPlatform(const std::filesystem::path& root);

  std::optional<std::filesystem::path> executable_path() const override { return exe_; }
  std::filesystem::path temp_dir() const override { return temp_; }
  // Inside `root` too, so no test touches the real user's data folder.
  std::optional<std::filesystem::path> user_data_dir() const override { return root_ / "data"; }

  // A trash of its own, `root`/trash, so a test never fills the real desktop's; none at all
  // after `remove_trash`, as on a tmpfs.
  std::variant<Trashing, std::string> move_to_trash(
      const std::filesystem::path& path) const override;
  std::filesystem::path trash_dir() const { return root_ / "trash"; }
  void remove_trash() { has_trash_ = false; }

  std::filesystem::path install_dir() const { return exe_->parent_path(); }
  void forget_executable() { exe_.reset(); }

#ifdef _WIN32
 protected:
  std::filesystem::path file_manager() const override {
    return root_ / "fake-bin" / "explorer.exe";
  }
#endif

 private:
  std::filesystem::path root_;
  bool has_trash_ = true;
  std::optional<std::filesystem::path> exe_;
  std::filesystem::path temp_;
};

// Puts `dir` first on PATH (alone when `only`) for the scope's lifetime.
class ScopedPath {
 public:
  explicit ScopedPath(const std::filesystem::path& dir, bool only = false);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::optional<std::string> saved_;
};

#ifndef _WIN32
// Writes an executable /bin/sh script (for the tests that still use shell fakes).
void write_script(const std::filesystem::path& path, const std::string& body);
#endif

// Installs the fake program (tests/fake_program.cc) as `path` plus the platform's executable
// suffix, following `script`.
void install_fake_program(const std::filesystem::path& path, const std::string& script);

std::string read_text(const std::filesystem::path& path);
// The text of a file another program writes whole (write-then-rename), once it is there and
// can be read: waits for the condition, not for a time, so a loaded machine only makes it
// slower. Gives up after two minutes so a program that never writes fails the test.
std::string await_file(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);

// The system's own text for a missing file.
std::string no_such_file_text();

#ifndef _WIN32
// For the scope's lifetime, this thread is as the host's are: SIGINT and SIGTERM blocked (by
// StopRequests), and a descriptor open without close-on-exec (a pipe named `stray_name`).
class HostLikeThread {
 public:
  HostLikeThread();
  ~HostLikeThread();
  HostLikeThread(const HostLikeThread&) = delete;
  HostLikeThread& operator=(const HostLikeThread&) = delete;

  std::string stray_name;  // what /proc/<pid>/fd/<n> names it

 private:
  int stray_[2] = {-1, -1};
  sigset_t saved_;
};

// Processes whose parent is this one and that have ended without being reaped.
int zombie_children();

// Whether the process of `pid` still runs: false once it has ended, reaped or not.
bool is_running(const std::string& pid);
#endif

}  // namespace volmar::testing
