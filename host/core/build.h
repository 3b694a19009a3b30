// The build and launch commands: compile a generated Cargo project, start the result,
// show a folder.
#pragma once

#include <string>
#include <vector>

#include "core/build_events.h"
#include "core/command_table.h"
#include "core/keyed_mutex.h"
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
  KeyedMutex build_dirs_;
};

// Starts the executable at `exe_path` in its own folder without waiting for it.
Outcome launch_app(const Platform& platform, const std::string& exe_path);

// Shows `path` in the file manager.
Outcome open_directory(const Platform& platform, const std::string& path);

}  // namespace volmar
