// Operating-system services the host core needs, behind a narrow interface so the
// storage and build commands compile and run in tests with no display.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace volmar {

struct ProcessOutput {
  int exit_code = -1;
  // Raw bytes as captured: the first and the last megabyte of each, with a line saying how
  // much lay between (CappedText), so a program printing without end cannot fill the host.
  std::string stdout_text;
  std::string stderr_text;
  bool stopped = false;  // ended by the watcher's stop request
};

// Follows a program while it runs.
struct ProcessWatch {
  // Each line of standard output or error as it arrives, without its ending, on the thread
  // that runs the program. A carriage return ends a line too: progress lines rewrite
  // themselves with it.
  std::function<void(std::string_view line)> on_line;
  // Asked several times a second; once it answers true the program and every process it
  // started are ended, and the run answers with `stopped` set.
  std::function<bool()> stop_requested;
  // Most memory the program may take, in bytes (0: no limit). Linux limits each process's
  // address space; Windows each process in the job.
  std::size_t memory_limit = 0;
};

// Failure to start a program or to find a path; `message` is the OS's own text.
struct StartError {
  std::string message;
};

// The folder that holds the projects directory "Graphes".
struct ProjectsRoot {
  std::filesystem::path dir;
  bool beside_executable = true;  // a portable copy; otherwise the user's data folder
};

enum class Trashing { moved, no_trash };

class Platform {
 public:
  virtual ~Platform() = default;

  // Path of the running executable; nullopt when it cannot be determined.
  virtual std::optional<std::filesystem::path> executable_path() const = 0;
  virtual std::filesystem::path temp_dir() const = 0;

  // The user's own folder for Volmar's data: $XDG_DATA_HOME/volmar (~/.local/share/volmar) on
  // Linux, %LOCALAPPDATA%\Volmar on Windows; nullopt when the system names none.
  virtual std::optional<std::filesystem::path> user_data_dir() const = 0;

  // Where projects are kept, chosen on the first call and kept for the platform's life: beside
  // the executable when its folder can be written (the build tree, an unpacked zip), else (an
  // installed copy) in the user's data folder. nullopt when the executable's path is unknown.
  std::optional<ProjectsRoot> projects_root() const;

  // Runs `program` (searched on PATH) with empty stdin, waits, captures all output.
  // `extra_env` is added to the host's own environment.
  virtual std::variant<ProcessOutput, StartError> run(
      const std::string& program, const std::vector<std::string>& args,
      const std::filesystem::path& working_dir,
      const std::map<std::string, std::string>& extra_env) const = 0;

  // `run`, watched. The program and its descendants are kept together (Linux: a process group;
  // Windows: a job object) so that stopping ends all of them, and nothing is left unreaped;
  // the answer comes within a second of the stop request.
  virtual std::variant<ProcessOutput, StartError> run_watched(
      const std::string& program, const std::vector<std::string>& args,
      const std::filesystem::path& working_dir, const std::map<std::string, std::string>& extra_env,
      const ProcessWatch& watch) const = 0;

  // Every program starts with no signal blocked and no descriptor of the host but its three
  // standard ones, whatever the starting thread holds.

  // Starts a program and lets it run on by itself (no wait, no zombie left behind).
  virtual std::optional<StartError> start_detached(
      const std::string& program, const std::vector<std::string>& args,
      const std::filesystem::path& working_dir) const = 0;

  // Shows a folder in the system file manager.
  virtual std::optional<StartError> open_in_file_manager(
      const std::filesystem::path& path) const = 0;

  // "" on Linux, ".exe" on Windows.
  virtual std::string executable_suffix() const = 0;

  // Moves a folder the user asked to delete into the desktop's trash. Answers `no_trash`, having
  // removed nothing, where there is no trash for it (the platform has none, or its file system,
  // such as tmpfs, keeps none): the user decides then whether it goes for good. A link is moved
  // itself, never what it points to. Answers the OS's error text on failure.
  virtual std::variant<Trashing, std::string> move_to_trash(const std::filesystem::path&) const {
    return Trashing::no_trash;
  }

  // Removes a folder for good; a link is removed itself, never what it points to. Answers the
  // OS's error text on failure.
  static std::optional<std::string> delete_for_good(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec) return ec.message();
    return std::nullopt;
  }

 private:
  mutable std::once_flag projects_root_chosen_;
  mutable std::optional<ProjectsRoot> projects_root_;
};

// The native folder chooser; only the desktop shell has one.
class FolderPicker {
 public:
  virtual ~FolderPicker() = default;
  // Blocks the calling worker until the user chooses (path) or cancels (nullopt).
  virtual std::optional<std::string> pick_folder(const std::string& title) = 0;
};

}  // namespace volmar
