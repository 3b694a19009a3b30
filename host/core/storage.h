// The storage commands: one project.json per project in "Graphes", beside the executable or in
// the user's data folder (Platform::projects_root).
// A load and a save of one project never overlap: on Windows a file open for reading cannot
// be replaced, so the save's final move would fail while the load reads.
#pragma once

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

class ProjectStorage {
 public:
  explicit ProjectStorage(const Platform& platform) : platform_(platform) {}

  Outcome save(const ProjectData& data) const;          // the project directory's path
  Outcome load(const std::string& project_name) const;  // ProjectData
  Outcome list() const;                                 // stored directory names
  Outcome exists(const std::string& project_name) const;
  Outcome remove(const std::string& project_name) const;  // null; the folder goes to the trash

 private:
  const Platform& platform_;
  mutable KeyedMutex projects_;  // keyed by stored directory name
};

// A project file's text as ProjectData, or the "Failed to parse project file: " message.
Outcome read_project_record(std::string_view text);

// Start-up: removes the temporary files that saves killed midway left in the project folders.
void remove_abandoned_saves(const Platform& platform);

}  // namespace volmar
