#include "core/commands.h"

#include <memory>

#include "core/build.h"
#include "core/decode.h"
#include "core/records.h"
#include "core/storage.h"

namespace volmar {

void register_commands(CommandTable& table, const Platform& platform, FolderPicker* picker) {
  auto storage = std::make_shared<ProjectStorage>(platform);
  // One builder for every worker, so that builds of one name queue on its lock.
  auto builder = std::make_shared<ProjectBuilder>(platform);

  table.add("save_project", [storage](const Json& args) -> PreparedCall {
    ProjectData data = project_data_from_json(require(args, "projectData"), "projectData");
    return [storage, data = std::move(data)] { return storage->save(data); };
  });
  table.add("load_project", [storage](const Json& args) -> PreparedCall {
    return [storage, name = require_string(args, "projectName")] { return storage->load(name); };
  });
  table.add("list_projects", [storage](const Json&) -> PreparedCall {
    return [storage] { return storage->list(); };
  });
  table.add("project_exists", [storage](const Json& args) -> PreparedCall {
    return [storage, name = require_string(args, "projectName")] { return storage->exists(name); };
  });

  table.add("compile_project", [builder](const Json& args) -> PreparedCall {
    std::string name = require_string(args, "projectName");
    std::vector<ProjectFile> files = project_files_from_json(require_array(args, "files"), "files");
    std::string output_dir = require_string(args, "outputDir");
    return
        [builder, name = std::move(name), files = std::move(files),
         output_dir = std::move(output_dir)] { return builder->compile(name, files, output_dir); };
  });
  table.add("launch_app", [&platform](const Json& args) -> PreparedCall {
    return [&platform, exe = require_string(args, "exePath")] { return launch_app(platform, exe); };
  });
  table.add("open_directory", [&platform](const Json& args) -> PreparedCall {
    return
        [&platform, path = require_string(args, "path")] { return open_directory(platform, path); };
  });
  table.add("pick_output_folder", [picker](const Json&) -> PreparedCall {
    return [picker] {
      if (!picker) {
        return Outcome::failure("Folder picker is not available in browser mode");
      }
      const auto folder = picker->pick_folder("Select Output Folder");
      return Outcome::success(folder ? Json(*folder) : Json(nullptr));
    };
  });
}

}  // namespace volmar
