// Windows services for the host core: wide APIs inside, UTF-8 at the interface.
#pragma once

#include "platform/platform.h"

namespace volmar {

class WindowsPlatform : public Platform {
 public:
  std::optional<std::filesystem::path> executable_path() const override;  // GetModuleFileNameW
  std::filesystem::path temp_dir() const override;                        // GetTempPathW
  std::optional<std::filesystem::path> user_data_dir() const override;    // Local AppData\Volmar

  // A program without a folder is looked up on PATH only (not in the current or the host's
  // folder), as `program` or, without an extension, as `program`.exe. No console window.
  std::variant<ProcessOutput, StartError> run(
      const std::string& program, const std::vector<std::string>& args,
      const std::filesystem::path& working_dir,
      const std::map<std::string, std::string>& extra_env) const override;

  // `run` in a job object, which ends the program and everything it started on a stop
  // request (and when the run returns).
  std::variant<ProcessOutput, StartError> run_watched(
      const std::string& program, const std::vector<std::string>& args,
      const std::filesystem::path& working_dir, const std::map<std::string, std::string>& extra_env,
      const ProcessWatch& watch) const override;

  // In a console of its own, as a double click in Explorer would start it; its handles are
  // closed at once.
  std::optional<StartError> start_detached(const std::string& program,
                                           const std::vector<std::string>& args,
                                           const std::filesystem::path& working_dir) const override;

  std::optional<StartError> open_in_file_manager(const std::filesystem::path& path) const override;

  std::string executable_suffix() const override { return ".exe"; }

 protected:
  // The system's explorer.exe (tests put a fake in its place).
  virtual std::filesystem::path file_manager() const;
};

}  // namespace volmar
