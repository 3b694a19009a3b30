#include "core/storage.h"

#include <filesystem>
#include <variant>

#include "core/decode.h"
#include "core/dir_name.h"
#include "core/paths.h"
#include "core/utf8.h"
#include "platform/folder.h"

namespace volmar {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kProjectFile = "project.json";

struct ProjectsDir {
  fs::path path;
  Folder folder;
};

// The projects directory, created on first use, or the failure message. It lies in the
// install dir or the user's data folder, which the user owns; what lies inside it is opened
// without following links.
std::variant<ProjectsDir, std::string> projects_dir(const Platform& platform) {
  const auto root = platform.projects_root();
  if (!root) return std::string(kNoInstallDirMessage);
  fs::path dir = root->dir / "Graphes";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "Failed to create Graphes directory: " + ec.message();
  auto folder = Folder::open(dir);
  if (auto* error = std::get_if<std::string>(&folder)) {
    return "Failed to create Graphes directory: " + *error;
  }
  return ProjectsDir{std::move(dir), std::get<Folder>(std::move(folder))};
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

Outcome project_not_found(const std::string& name) {
  return Outcome::failure("Project '" + name + "' not found");
}

// The project's folder when `name` names one: a real folder, not a link, holding a regular
// project file.
std::optional<Folder> stored_project(const Folder& projects, const std::string& name) {
  if (!is_single_name(name)) return std::nullopt;
  auto dir = projects.child(name, false);
  if (!std::holds_alternative<Folder>(dir) || !std::get<Folder>(dir).has_file(kProjectFile)) {
    return std::nullopt;
  }
  return std::get<Folder>(std::move(dir));
}

// The parser's description without the text it stopped at: a project file's bytes are
// never repeated in a message.
std::string parse_error_text(const std::exception& error) {
  std::string text = json_error_text(error);
  const auto quoted = text.find("; last read: ");
  if (quoted != std::string::npos) text.erase(quoted);
  return text;
}

}  // namespace

Outcome ProjectStorage::save(const ProjectData& data, const SaveOptions& options) const {
  auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);
  const ProjectsDir& projects = std::get<ProjectsDir>(dir);

  const std::string dir_name = project_dir_name(data.name);
  if (is_blank(dir_name)) return Outcome::failure("Project name cannot be empty");

  // Serialised before anything is created, so a record that cannot be written leaves nothing.
  std::string text;
  try {
    text = Json(data).dump(2);
  } catch (const nlohmann::json::exception& error) {
    return Outcome::failure("Failed to serialize project: " + json_error_text(error));
  }

  auto project_dir = projects.folder.child(dir_name, true);
  const KeyedMutex::Lock lock = projects_->lock(dir_name);
  // A delete (ours, or another program's) may have taken the folder away while this save
  // waited: writing into it now would put the new content straight into the trash.
  if (const auto* folder = std::get_if<Folder>(&project_dir);
      folder && !projects.folder.holds(dir_name, *folder)) {
    project_dir = projects.folder.child(dir_name, true);
  }
  if (const auto* error = std::get_if<std::string>(&project_dir)) {
    return Outcome::failure("Failed to create project directory: " + *error);
  }
  if (options.may_replace && *options.may_replace != dir_name &&
      std::get<Folder>(project_dir).has_entry(kProjectFile)) {
    return Outcome::failure(std::string(kProjectExistsPrefix) + dir_name);
  }
  if (auto error = std::get<Folder>(project_dir).replace(kProjectFile, text, true)) {
    return Outcome::failure("Failed to write project file: " + *error);
  }
  return Outcome::success(path_to_utf8(projects.path / path_from_utf8(dir_name)));
}

Outcome ProjectStorage::load(const std::string& project_name) const {
  auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);
  if (!is_single_name(project_name)) return project_not_found(project_name);

  auto project_dir = std::get<ProjectsDir>(dir).folder.child(project_name, false);
  if (!std::holds_alternative<Folder>(project_dir)) return project_not_found(project_name);
  const Folder& project = std::get<Folder>(project_dir);
  if (!project.has_entry(kProjectFile)) return project_not_found(project_name);
  std::string text;
  {
    const KeyedMutex::Lock lock = projects_->lock(project_name);
    if (auto error = project.read(kProjectFile, kMaxProjectFileBytes, text)) {
      return Outcome::failure("Failed to read project file: " + *error);
    }
  }
  return read_project_record(text);
}

Outcome read_project_record(std::string_view text) {
  try {
    return Outcome::success(Json(project_data_from_json(Json::parse(text), {})));
  } catch (const nlohmann::json::exception& error) {
    return Outcome::failure("Failed to parse project file: " + parse_error_text(error));
  } catch (const DecodeError& error) {
    return Outcome::failure(std::string("Failed to parse project file: ") + error.what());
  }
}

Outcome ProjectStorage::list() const {
  auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);
  const ProjectsDir& projects = std::get<ProjectsDir>(dir);

  Json names = Json::array();
  std::error_code ec;
  for (fs::directory_iterator it(projects.path, ec), end; !ec && it != end; it.increment(ec)) {
    const std::u8string name = it->path().filename().u8string();
    const std::string utf8_name(name.begin(), name.end());
    if (is_valid_utf8(utf8_name) && stored_project(projects.folder, utf8_name)) {
      names.push_back(utf8_name);
    }
  }
  return Outcome::success(std::move(names));
}

Outcome ProjectStorage::exists(const std::string& project_name) const {
  auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);
  // The name a save would store it under, so that asking and saving agree.
  return Outcome::success(
      stored_project(std::get<ProjectsDir>(dir).folder, project_dir_name(project_name))
          .has_value());
}

void remove_abandoned_saves(const Platform& platform) {
  const auto root = platform.projects_root();
  if (!root) return;
  auto projects = Folder::open(root->dir / "Graphes");
  if (!std::holds_alternative<Folder>(projects)) return;
  std::error_code ec;
  for (fs::directory_iterator it(root->dir / "Graphes", ec), end; !ec && it != end;
       it.increment(ec)) {
    auto project = std::get<Folder>(projects).child(path_to_utf8(it->path().filename()), false);
    if (auto* folder = std::get_if<Folder>(&project)) {
      folder->remove_abandoned_temporaries(kProjectFile);
    }
  }
}

// Only a saved project as listed can be deleted: a real folder (not a link) named exactly so,
// holding its project file, so the name never reaches outside the projects directory. A save of
// the same project waits, and so does this for a save under way.
Outcome ProjectStorage::remove(const std::string& project_name, Deletion deletion) const {
  const auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);
  const auto& projects = std::get<ProjectsDir>(dir);
  if (!is_single_name(project_name)) return project_not_found(project_name);
  const KeyedMutex::Lock lock = projects_->lock(project_name);
  if (!stored_project(projects.folder, project_name)) return project_not_found(project_name);
  const fs::path path = projects.path / path_from_utf8(project_name);
  const auto trashed = platform_.move_to_trash(path);
  if (const auto* error = std::get_if<std::string>(&trashed)) {
    return Outcome::failure("Failed to delete project: " + *error);
  }
  if (std::get<Trashing>(trashed) == Trashing::moved) return Outcome::success("trashed");
  if (deletion == Deletion::to_trash) return Outcome::success("no-trash");
  if (auto error = Platform::delete_for_good(path)) {
    return Outcome::failure("Failed to delete project: " + *error);
  }
  return Outcome::success("deleted");
}

}  // namespace volmar
