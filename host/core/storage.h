// The storage commands: one project.json per project in "Graphes", beside the executable or in
// the user's data folder (Platform::projects_root).
// A load and a save of one project never overlap: on Windows a file open for reading cannot
// be replaced, so the save's final move would fail while the load reads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/command_table.h"
#include "core/keyed_mutex.h"
#include "core/records.h"
#include "core/request_json.h"
#include "platform/platform.h"

namespace volmar {

// A project file is at most as large as the request that saved it.
inline constexpr std::size_t kMaxProjectFileBytes = kMaxRequestBytes;

// What a save may replace: with `may_replace` unset any saved project of the same stored
// name, otherwise only the one stored as `*may_replace` ("" for none).
struct SaveOptions {
  std::optional<std::string> may_replace;
};

// Whether a delete without a trash may delete for good.
enum class Deletion { to_trash, or_for_good };

inline constexpr std::string_view kProjectExistsPrefix = "Project already exists: ";

class ProjectStorage {
 public:
  // Instances that share `locks` behave as one process: a save, load and delete of one project
  // take their turns.
  explicit ProjectStorage(const Platform& platform,
                          std::shared_ptr<KeyedMutex> locks = std::make_shared<KeyedMutex>())
      : platform_(platform), projects_(std::move(locks)) {}

  // The project directory's path. A project it may not replace fails with
  // kProjectExistsPrefix + its stored name.
  Outcome save(const ProjectData& data, const SaveOptions& options = {}) const;
  Outcome load(const std::string& project_name) const;  // ProjectData
  Outcome list() const;                                 // stored directory names
  // Whether a project is stored under the name a save of `project_name` would use.
  Outcome exists(const std::string& project_name) const;
  // "trashed", "deleted" (for good), or "no-trash": nothing was removed, there is no trash here.
  Outcome remove(const std::string& project_name, Deletion deletion) const;

 private:
  const Platform& platform_;
  std::shared_ptr<KeyedMutex> projects_;  // keyed by stored directory name
};

// A project file's text as ProjectData, or the "Failed to parse project file: " message.
Outcome read_project_record(std::string_view text);

// Start-up: removes the temporary files that saves killed midway left in the project folders.
void remove_abandoned_saves(const Platform& platform);

}  // namespace volmar
