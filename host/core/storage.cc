#include "core/storage.h"

#include <filesystem>
#include <variant>

#include "core/decode.h"
#include "core/dir_name.h"
#include "core/file_io.h"
#include "core/paths.h"
#include "core/utf8.h"

namespace volmar {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProjectFile = "project.json";

// The projects directory, created on first use, or the failure message.
std::variant<fs::path, std::string> projects_dir(const Platform& platform) {
  const auto install_dir = installation_dir(platform);
  if (!install_dir) return std::string(kNoInstallDirMessage);
  fs::path dir = *install_dir / "Graphes";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "Failed to create Graphes directory: " + ec.message();
  return dir;
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

Outcome project_not_found(const std::string& name) {
  return Outcome::failure("Project '" + name + "' not found");
}

}  // namespace

Outcome ProjectStorage::save(const ProjectData& data) const {
  const auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);

  const std::string dir_name = project_dir_name(data.name);
  if (is_blank(dir_name)) return Outcome::failure("Project name cannot be empty");

  // Serialised before anything is created, so a record that cannot be written leaves nothing.
  std::string text;
  try {
    text = Json(data).dump(2);
  } catch (const nlohmann::json::exception& error) {
    return Outcome::failure("Failed to serialize project: " + json_error_text(error));
  }

  const fs::path project_dir = std::get<fs::path>(dir) / path_from_utf8(dir_name);
  std::error_code ec;
  fs::create_directories(project_dir, ec);
  if (ec) return Outcome::failure("Failed to create project directory: " + ec.message());

  if (auto error = platform_.replace_file(project_dir / kProjectFile, text)) {
    return Outcome::failure("Failed to write project file: " + *error);
  }
  return Outcome::success(path_to_utf8(project_dir));
}

Outcome ProjectStorage::load(const std::string& project_name) const {
  const auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);
  if (!is_single_name(project_name)) return project_not_found(project_name);

  const fs::path file = std::get<fs::path>(dir) / path_from_utf8(project_name) / kProjectFile;
  if (!entry_exists(file)) return project_not_found(project_name);

  std::string text;
  if (auto error = read_file(file, text)) {
    return Outcome::failure("Failed to read project file: " + *error);
  }
  try {
    return Outcome::success(Json(project_data_from_json(Json::parse(text), {})));
  } catch (const nlohmann::json::exception& error) {
    return Outcome::failure("Failed to parse project file: " + json_error_text(error));
  } catch (const DecodeError& error) {
    return Outcome::failure(std::string("Failed to parse project file: ") + error.what());
  }
}

Outcome ProjectStorage::list() const {
  const auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);

  Json names = Json::array();
  std::error_code ec;
  for (fs::directory_iterator it(std::get<fs::path>(dir), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code entry_ec;
    if (!it->is_directory(entry_ec)) continue;
    const std::u8string name = it->path().filename().u8string();
    const std::string utf8_name(name.begin(), name.end());
    if (!is_valid_utf8(utf8_name) || !entry_exists(it->path() / kProjectFile)) continue;
    names.push_back(utf8_name);
  }
  return Outcome::success(std::move(names));
}

Outcome ProjectStorage::exists(const std::string& project_name) const {
  const auto dir = projects_dir(platform_);
  if (const auto* message = std::get_if<std::string>(&dir)) return Outcome::failure(*message);
  return Outcome::success(
      is_single_name(project_name) &&
      entry_exists(std::get<fs::path>(dir) / path_from_utf8(project_name) / kProjectFile));
}

}  // namespace volmar
