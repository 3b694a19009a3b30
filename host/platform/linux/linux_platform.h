// Linux services for the host core: /proc for the install dir, GLib for processes.
#pragma once

#include "platform/platform.h"

namespace volmar {

class LinuxPlatform : public Platform {
 public:
  std::optional<std::filesystem::path> executable_path() const override;
  std::filesystem::path temp_dir() const override;  // $TMPDIR or /tmp
  // GLib's user data folder, the one the web view keeps the page's storage in.
  std::optional<std::filesystem::path> user_data_dir() const override;

  std::variant<ProcessOutput, StartError> run(
      const std::string& program, const std::vector<std::string>& args,
      const std::filesystem::path& working_dir,
      const std::map<std::string, std::string>& extra_env) const override;

  // A GSubprocess in a process group of its own; SIGTERM to the group on stop, SIGKILL if it
  // has not ended half a second later.
  std::variant<ProcessOutput, StartError> run_watched(
      const std::string& program, const std::vector<std::string>& args,
      const std::filesystem::path& working_dir, const std::map<std::string, std::string>& extra_env,
      const ProcessWatch& watch) const override;

  // GLib's double fork: the program is re-parented to init at once, so no zombie is left
  // whether or not the host lives on.
  std::optional<StartError> start_detached(const std::string& program,
                                           const std::vector<std::string>& args,
                                           const std::filesystem::path& working_dir) const override;

  // xdg-open, the desktop's own choice of file manager.
  std::optional<StartError> open_in_file_manager(const std::filesystem::path& path) const override;

  std::string executable_suffix() const override { return ""; }

  // GIO's trash (the desktop's own, restorable from its file manager).
  std::variant<Trashing, std::string> move_to_trash(
      const std::filesystem::path& path) const override;
};

}  // namespace volmar
