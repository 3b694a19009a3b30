// Records exchanged over the bridge; their JSON keys and key order are a stored format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_table.h"

namespace volmar {

// One slate's saved project. The four graph fields are JSON texts the host never parses.
struct ProjectData {
  std::string name;
  std::string nodes;
  std::string connections;
  std::string variables;
  std::string subgraphs;
};

// One generated file; `path` is relative to the generated project's root.
struct ProjectFile {
  std::string path;
  std::string content;
};

// The answer of compile_project once cargo has run.
struct BuildResult {
  bool success = false;
  std::optional<std::string> exe_path;
  std::optional<std::string> error;
  std::string output;
};

// Readers throw DecodeError naming the offending key, prefixed by `where` (see decode.h).
ProjectData project_data_from_json(const Json& j, std::string_view where);
ProjectFile project_file_from_json(const Json& j, std::string_view where);
std::vector<ProjectFile> project_files_from_json(const Json& array, std::string_view where);

void to_json(Json& j, const ProjectData& p);
void from_json(const Json& j, ProjectData& p);
void to_json(Json& j, const ProjectFile& f);
void from_json(const Json& j, ProjectFile& f);
void to_json(Json& j, const BuildResult& r);
void from_json(const Json& j, BuildResult& r);

}  // namespace volmar
