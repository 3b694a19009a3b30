/*
 * Converts the bridge's records between JSON and structs. The named readers take a prefix for
 * error messages; the `to_json` and `from_json` overloads are the hooks the JSON library finds by
 * argument type, and those for projects and files reuse the readers with an empty prefix. Writers
 * insert keys in a fixed order, which has to stay as it is.
 */
#include "core/records.h"

#include "core/decode.h"

namespace volmar {

namespace {

Json optional_text(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// An absent key and a null both mean no value; any other non-string throws.
std::optional<std::string> read_optional_text(const Json& j, std::string_view key) {
  const auto found = j.find(key);
  if (found == j.end() || found->is_null()) return std::nullopt;
  return require_string(j, key);
}

}  // namespace

ProjectData project_data_from_json(const Json& j, std::string_view where) {
  require_object(j, where);
  // The values fill the struct by position, so their order must match its fields. They are read
  // left to right, so the first bad field is the one reported.
  return {require_string(j, "name", where), require_string(j, "nodes", where),
          require_string(j, "connections", where), require_string(j, "variables", where),
          require_string(j, "subgraphs", where)};
}

ProjectFile project_file_from_json(const Json& j, std::string_view where) {
  require_object(j, where);
  return {require_string(j, "path", where), require_string(j, "content", where)};
}

// The caller has already checked that `array` is one. With `where` "files", a third entry lacking
// its path is reported as 'files[2].path'.
std::vector<ProjectFile> project_files_from_json(const Json& array, std::string_view where) {
  std::vector<ProjectFile> files;
  files.reserve(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) {
    files.push_back(
        project_file_from_json(array[i], std::string(where) + "[" + std::to_string(i) + "]"));
  }
  return files;
}

void to_json(Json& j, const ProjectData& p) {
  j = Json::object();
  j["name"] = p.name;
  j["nodes"] = p.nodes;
  j["connections"] = p.connections;
  j["variables"] = p.variables;
  j["subgraphs"] = p.subgraphs;
}

void from_json(const Json& j, ProjectData& p) { p = project_data_from_json(j, {}); }

void to_json(Json& j, const ProjectFile& f) {
  j = Json::object();
  j["path"] = f.path;
  j["content"] = f.content;
}

void from_json(const Json& j, ProjectFile& f) { f = project_file_from_json(j, {}); }

void to_json(Json& j, const BuildResult& r) {
  j = Json::object();
  j["success"] = r.success;
  // Written as null when empty, so the key is present in every answer and reads back as no value.
  j["exe_path"] = optional_text(r.exe_path);
  j["error"] = optional_text(r.error);
  j["output"] = r.output;
}

void from_json(const Json& j, BuildResult& r) {
  require_object(j, {});
  const auto success = j.find("success");
  if (success == j.end() || !success->is_boolean()) {
    throw DecodeError("'success' must be a boolean");
  }
  r = {success->get<bool>(), read_optional_text(j, "exe_path"), read_optional_text(j, "error"),
       require_string(j, "output")};
}

}  // namespace volmar
