#include "core/build.h"

#include <chrono>
#include <filesystem>

#include "core/paths.h"
#include "core/utf8.h"
#include "platform/folder.h"

namespace volmar {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBuildCancelledMessage = "Build cancelled";
constexpr std::chrono::milliseconds kStopCheckInterval{100};

// A path for a message: a NUL shown as "\\0" so the text is not cut at it.
std::string printable(std::string_view path) {
  std::string shown;
  for (const char c : path) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  return shown;
}

// Checks made before anything is touched: the name becomes a folder and a file name, the
// paths are joined to the build and output folders; none may lead outside them.
std::optional<std::string> refuse_escaping_arguments(const std::string& project_name,
                                                     const std::vector<ProjectFile>& files,
                                                     const std::string& output_dir) {
  if (!is_single_name(project_name) || project_name.size() > kMaxNameBytes) {
    return "Invalid project name: " + project_name;
  }
  for (const ProjectFile& file : files) {
    if (auto refusal = refuse_generated_file_path(file.path)) return refusal;
  }
  return refuse_unusable_path(output_dir, "output folder");
}

// Writes one file below `root`, creating its folders, without following a link on the way;
// the failure message or nullopt.
std::optional<std::string> write_below(const Folder& root, const ProjectFile& file,
                                       const std::string& dir_phrase,
                                       const std::string& write_phrase) {
  const fs::path target = path_from_utf8(file.path);
  auto dir = root.descend(target.parent_path(), true);
  if (const auto* error = std::get_if<std::string>(&dir)) {
    return dir_phrase + file.path + ": " + *error;
  }
  if (auto error =
          std::get<Folder>(dir).replace(path_to_utf8(target.filename()), file.content, false)) {
    return write_phrase + file.path + ": " + *error;
  }
  return std::nullopt;
}

// Cargo draws its progress bar ("Building [==> ] 3/10: crate") even off a terminal when asked;
// each drawing ends with a carriage return. The captured text keeps Cargo's other lines only.
std::string without_progress_bars(std::string_view text) {
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      kept.append(text.substr(start));
      break;
    }
    const bool redrawn = text[end] == '\r' && (end + 1 >= text.size() || text[end + 1] != '\n');
    if (!redrawn) kept.append(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return kept;
}

BuildResult cancelled_result(std::string output) {
  BuildResult result;
  result.error = kBuildCancelledMessage;
  result.output = std::move(output);
  return result;
}

}  // namespace

std::optional<std::string> refuse_generated_file_path(const std::string& path) {
  if (!is_contained_relative_path(path) || path.size() > kMaxFilePathBytes) {
    return "Invalid file path: " + printable(path);
  }
  return std::nullopt;
}

std::optional<std::string> refuse_unusable_path(const std::string& path, std::string_view what) {
  if (path.find('\0') != std::string::npos) {
    return "Invalid " + std::string(what) + " (it holds a NUL character): " + printable(path);
  }
  if (!path_from_utf8(path).is_absolute()) {
    return "The " + std::string(what) + " must be an absolute path: " + path;
  }
  return std::nullopt;
}

Outcome ProjectBuilder::compile(const std::string& project_name,
                                const std::vector<ProjectFile>& files,
                                const std::string& output_dir, BuildLog& log) {
  struct FinishLog {
    BuildLog& log;
    ~FinishLog() { log.finish(); }
  } finish{log};
  if (auto refusal = refuse_escaping_arguments(project_name, files, output_dir)) {
    return Outcome::failure(*refusal);
  }
  {
    std::unique_lock lock(names_mutex_);
    // Asked again and again: a stop request does not wake this wait.
    while (names_in_use_.contains(project_name) && !log.stop_requested()) {
      name_freed_.wait_for(lock, kStopCheckInterval);
    }
    // Cancelled, maybe while an earlier build of the name ran: nothing is touched.
    if (log.stop_requested()) return Outcome::success(cancelled_result(""));
    names_in_use_.insert(project_name);
  }
  struct FreeName {
    ProjectBuilder& builder;
    const std::string& name;
    ~FreeName() {
      {
        std::lock_guard lock(builder.names_mutex_);
        builder.names_in_use_.erase(name);
      }
      builder.name_freed_.notify_all();
    }
  } free_name{*this, project_name};
  return compile_locked(project_name, files, output_dir, log);
}

Outcome ProjectBuilder::compile_locked(const std::string& project_name,
                                       const std::vector<ProjectFile>& files,
                                       const std::string& output_dir, BuildLog& log) const {
  const fs::path build_dir = platform_.temp_dir() / path_from_utf8("quib_build_" + project_name);
  std::error_code ec;
  if (entry_exists(build_dir)) {
    fs::remove_all(build_dir, ec);
    if (ec) return Outcome::failure("Failed to clean temp dir: " + ec.message());
  }
  // The build dir must be ours and new: in a temp dir shared with other users, one that
  // appeared since the removal (a planted folder or link) would let someone else change
  // the sources cargo builds and runs.
  fs::create_directories(build_dir.parent_path(), ec);
  if (!ec && !fs::create_directory(build_dir, ec) && !ec) {
    ec = std::make_error_code(std::errc::file_exists);
  }
  if (ec) return Outcome::failure("Failed to create temp dir: " + ec.message());

  auto build_folder = Folder::open(build_dir);
  if (const auto* error = std::get_if<std::string>(&build_folder)) {
    return Outcome::failure("Failed to create temp dir: " + *error);
  }

  // The output folder is the user's choice and may be reached through links; what the build
  // writes inside it is not.
  const fs::path output = path_from_utf8(output_dir);
  fs::create_directories(output, ec);
  if (ec) return Outcome::failure("Failed to create src output dir: " + ec.message());
  auto output_folder = Folder::open(output);
  if (const auto* error = std::get_if<std::string>(&output_folder)) {
    return Outcome::failure("Failed to create src output dir: " + *error);
  }
  auto source_copy = std::get<Folder>(output_folder).child("src", true);
  if (const auto* error = std::get_if<std::string>(&source_copy)) {
    return Outcome::failure("Failed to create src output dir: " + *error);
  }

  for (const ProjectFile& file : files) {
    if (auto error = write_below(std::get<Folder>(build_folder), file, "Failed to create dir for ",
                                 "Failed to write ")) {
      return Outcome::failure(*error);
    }
    if (auto error = write_below(std::get<Folder>(source_copy), file,
                                 "Failed to create output dir for ", "Failed to write source ")) {
      return Outcome::failure(*error);
    }
  }

  const auto install_dir = installation_dir(platform_);
  if (!install_dir) return Outcome::failure(std::string(kNoInstallDirMessage));

  if (log.stop_requested()) return Outcome::success(cancelled_result(""));
  // Every build starts from an empty folder, so Cargo's products (hundreds of megabytes for a
  // real project) serve nothing once the executable is copied out: only the sources stay.
  struct RemoveProductsWhenDone {
    fs::path target;
    ~RemoveProductsWhenDone() {
      std::error_code ignored;
      fs::remove_all(target, ignored);
    }
  } remove_products{build_dir / "target"};
  const ProcessWatch watch{[&log](std::string_view line) { log.add_line(to_valid_utf8(line)); },
                           [&log] { return log.stop_requested(); }};
  const auto run = platform_.run_watched("cargo", {"build", "--release"}, build_dir,
                                         {{"VOLMAR_HOME", install_dir->string()},
                                          {"CARGO_TERM_PROGRESS_WHEN", "always"},
                                          {"CARGO_TERM_PROGRESS_WIDTH", "100"}},
                                         watch);
  if (const auto* start_error = std::get_if<StartError>(&run)) {
    return Outcome::failure("Failed to run cargo: " + start_error->message);
  }
  const ProcessOutput& cargo = std::get<ProcessOutput>(run);
  const std::string cargo_stderr = to_valid_utf8(without_progress_bars(cargo.stderr_text));
  BuildResult result;
  result.output = to_valid_utf8(without_progress_bars(cargo.stdout_text)) + "\n" + cargo_stderr;
  if (cargo.stopped) return Outcome::success(cancelled_result(std::move(result.output)));

  if (cargo.exit_code != 0) {
    result.error = "Compilation failed:\n" + cargo_stderr;
    return Outcome::success(result);
  }

  const std::string exe_name = project_name + platform_.executable_suffix();
  const fs::path built = build_dir / "target" / "release" / path_from_utf8(exe_name);
  if (!entry_exists(built)) {
    result.error = "Executable not found at " + path_to_utf8(built);
    return Outcome::success(result);
  }

  // The executable's folder is the output folder, open since the source copy was written.
  const fs::path destination = output / path_from_utf8(exe_name);
  if (auto error = std::get<Folder>(output_folder).replace_with_copy(exe_name, built, true)) {
    return Outcome::failure("Failed to copy executable: " + *error);
  }

  result.success = true;
  result.exe_path = path_to_utf8(destination);
  return Outcome::success(result);
}

Outcome launch_app(const Platform& platform, const std::string& exe_path) {
  if (auto refusal = refuse_unusable_path(exe_path, "executable path")) {
    return Outcome::failure(*refusal);
  }
  const fs::path program = path_from_utf8(exe_path);
  if (!entry_exists(program)) return Outcome::failure("Executable not found: " + exe_path);
  if (!program.has_parent_path()) return Outcome::failure("Cannot determine working directory");
  if (auto error = platform.start_detached(program.string(), {}, program.parent_path())) {
    return Outcome::failure("Failed to launch application: " + error->message);
  }
  return Outcome::success(nullptr);
}

Outcome open_directory(const Platform& platform, const std::string& path) {
  if (auto refusal = refuse_unusable_path(path, "folder path")) return Outcome::failure(*refusal);
  const fs::path folder = path_from_utf8(path);
  if (!entry_exists(folder)) return Outcome::failure("Directory not found: " + path);
  // The file manager would open a file with its default program, which is launching it.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Outcome::failure("Not a directory: " + path);
  if (auto error = platform.open_in_file_manager(folder)) {
    return Outcome::failure("Failed to open directory: " + error->message);
  }
  return Outcome::success(nullptr);
}

}  // namespace volmar
