// The build and launch commands: compile a generated Cargo project, start the result,
// show a folder.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/build_events.h"
#include "core/command_table.h"
#include "core/records.h"
#include "platform/platform.h"

namespace volmar {

class ProjectBuilder {
 public:
  explicit ProjectBuilder(const Platform& platform) : platform_(platform) {}

  // Writes `files` to a fresh build directory and to `output_dir`/src, runs
  // `cargo build --release` and copies the executable into `output_dir`. Answers a
  // BuildResult once cargo ran. Builds of one project name wait for each other, since
  // they share the build directory. Cargo's output lines go to `log` as they come; a stop
  // requested there ends Cargo and everything it started, and answers "Build cancelled"
  // without touching the output folder further.
  Outcome compile(const std::string& project_name, const std::vector<ProjectFile>& files,
                  const std::string& output_dir, BuildLog& log);

 private:
  Outcome compile_locked(const std::string& project_name, const std::vector<ProjectFile>& files,
                         const std::string& output_dir, BuildLog& log) const;

  const Platform& platform_;
  // Names whose build folder is in use. A build waiting for its name notices a stop request
  // while it waits, so a cancelled build never waits for another one to end.
  std::mutex names_mutex_;
  std::condition_variable name_freed_;
  std::set<std::string> names_in_use_;
};

// Longest project name and generated file path taken: a name becomes a file name (255 bytes on
// common file systems), and a path joined to the build and output folders must stay well
// within the systems' path limits.
inline constexpr std::size_t kMaxNameBytes = 200;
inline constexpr std::size_t kMaxFilePathBytes = 1024;

// Why a generated file's path cannot be written below a folder, or nullopt.
std::optional<std::string> refuse_generated_file_path(const std::string& path);

// Why a path the page names (an output folder, a program, a folder to show) cannot be used:
// a NUL would cut it short, and a relative one would resolve against the host's working folder,
// which the page knows nothing of. `what` names it in the message.
std::optional<std::string> refuse_unusable_path(const std::string& path, std::string_view what);

// Starts the executable at `exe_path` in its own folder without waiting for it.
Outcome launch_app(const Platform& platform, const std::string& exe_path);

// Shows `path` in the file manager.
Outcome open_directory(const Platform& platform, const std::string& path);

}  // namespace volmar
