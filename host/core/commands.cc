/*
 * Fills the command table. Each entry is a decoder that reads its JSON arguments, mostly failing
 * with a DecodeError before any work starts, and answers a second closure that does the work.
 * Storage, builder and build logs are held by shared pointers inside the closures, so they live as
 * long as any entry or prepared call. The platform and the picker are only referred to and must
 * outlive both. Compiling, reading events and cancelling meet in the same build logs, matched by
 * build id.
 */
#include "core/commands.h"

#include <memory>

#include "core/build.h"
#include "core/build_tools.h"
#include "core/decode.h"
#include "core/records.h"
#include "core/shader_check.h"
#include "core/storage.h"

namespace volmar {

namespace {

// The answer refers into `args`; callers copy it before the arguments go away.
const std::string& require_build_id(const Json& args) {
  const std::string& id = require_string(args, "buildId");
  if (!is_build_id(id)) throw DecodeError("'buildId' must be 1 to 64 letters, digits, '-' or '_'");
  return id;
}

// The JSON parser stores a whole number without a minus sign as unsigned, so 0 and 12 pass while
// -1, 1.5 and "12" are refused.
std::size_t require_count(const Json& args, std::string_view key) {
  const Json& value = require(args, key);
  if (!value.is_number_unsigned()) {
    throw DecodeError("'" + std::string(key) + "' must be a whole number of at least 0");
  }
  return value.get<std::size_t>();
}

}  // namespace

void register_commands(CommandTable& table, const Platform& platform, FolderPicker* picker) {
  auto storage = std::make_shared<ProjectStorage>(platform);
  // One builder for every worker, so that builds of one name queue on its lock.
  auto builder = std::make_shared<ProjectBuilder>(platform);
  auto build_logs = std::make_shared<BuildLogs>();

  // Passing "projectData" as the prefix makes a missing field read as 'projectData.name' in the
  // message.
  table.add("save_project", [storage](const Json& args) -> PreparedCall {
    ProjectData data = project_data_from_json(require(args, "projectData"), "projectData");
    // Optional: the stored name of the one saved project this save may replace ("" for none).
    SaveOptions options;
    if (args.contains("mayReplace")) options.may_replace = require_string(args, "mayReplace");
    return [storage, data = std::move(data), options = std::move(options)] {
      return storage->save(data, options);
    };
  });
  table.add("load_project", [storage](const Json& args) -> PreparedCall {
    // The capture list runs while the call is being prepared: a missing name throws here, and the
    // closure keeps its own copy of the string.
    return [storage, name = require_string(args, "projectName")] { return storage->load(name); };
  });
  table.add("list_projects", [storage](const Json&) -> PreparedCall {
    return [storage] { return storage->list(); };
  });
  table.add("project_exists", [storage](const Json& args) -> PreparedCall {
    return [storage, name = require_string(args, "projectName")] { return storage->exists(name); };
  });
  table.add("delete_project", [storage](const Json& args) -> PreparedCall {
    // Optional: true once the user agreed to delete for good where there is no trash.
    bool for_good = false;
    if (args.contains("forGood")) {
      // Only a real JSON boolean counts. A 1 or "true" is refused, so a deletion for good is never
      // inferred from a loosely typed value.
      if (!args["forGood"].is_boolean()) throw DecodeError("'forGood' must be true or false");
      for_good = args["forGood"].get<bool>();
    }
    return [storage, name = require_string(args, "projectName"), for_good] {
      return storage->remove(name, for_good ? Deletion::or_for_good : Deletion::to_trash);
    };
  });

  table.add("compile_project", [builder, build_logs](const Json& args) -> PreparedCall {
    std::string name = require_string(args, "projectName");
    std::vector<ProjectFile> files = project_files_from_json(require_array(args, "files"), "files");
    std::string output_dir = require_string(args, "outputDir");
    // Optional: the id under which the page follows and may stop this build.
    std::string build_id = args.contains("buildId") ? require_build_id(args) : std::string();
    // Started only after every argument has decoded, so a bad argument leaves no log behind, and
    // during preparation rather than in the returned call.
    auto log = build_logs->start(build_id);
    // `start` answers either a log or a refusal text. A refusal becomes a failed outcome of the
    // prepared call, not a DecodeError.
    if (auto* refusal = std::get_if<std::string>(&log)) {
      return [refusal = std::move(*refusal)] { return Outcome::failure(refusal); };
    }
    // The closure shares ownership of the log, which keeps `*log` valid for the whole compile.
    return [builder, log = std::get<std::shared_ptr<BuildLog>>(std::move(log)),
            name = std::move(name), files = std::move(files), output_dir = std::move(output_dir)] {
      return builder->compile(name, files, output_dir, *log);
    };
  });
  table.add("build_events", [build_logs](const Json& args) -> PreparedCall {
    return [build_logs, id = require_build_id(args), from = require_count(args, "from")] {
      return build_logs->events(id, from);
    };
  });
  table.add("cancel_build", [build_logs](const Json& args) -> PreparedCall {
    return [build_logs, id = require_build_id(args)] { return build_logs->cancel(id); };
  });
  register_build_tools_command(table, platform);
  table.add("check_shaders", [&platform](const Json& args) -> PreparedCall {
    std::vector<ProjectFile> files = project_files_from_json(require_array(args, "files"), "files");
    return [&platform, files = std::move(files)] { return check_shaders(platform, files); };
  });
  table.add("launch_app", [&platform](const Json& args) -> PreparedCall {
    return [&platform, exe = require_string(args, "exePath")] { return launch_app(platform, exe); };
  });
  table.add("open_directory", [&platform](const Json& args) -> PreparedCall {
    return
        [&platform, path = require_string(args, "path")] { return open_directory(platform, path); };
  });
  // Registered even without a picker, so the page gets a readable failure.
  table.add("pick_output_folder", [picker](const Json&) -> PreparedCall {
    return [picker] {
      if (!picker) {
        return Outcome::failure("Folder picker is not available in browser mode");
      }
      // No folder chosen is a success holding null, which the page can tell apart from a failure.
      const auto folder = picker->pick_folder("Select Output Folder");
      return Outcome::success(folder ? Json(*folder) : Json(nullptr));
    };
  });
}

}  // namespace volmar
