// The storage commands: one project.json per project in "Graphes" beside the executable.
#pragma once

#include <string>

#include "core/command_table.h"
#include "core/records.h"
#include "platform/platform.h"

namespace volmar {

class ProjectStorage {
 public:
  explicit ProjectStorage(const Platform& platform) : platform_(platform) {}

  Outcome save(const ProjectData& data) const;          // the project directory's path
  Outcome load(const std::string& project_name) const;  // ProjectData
  Outcome list() const;                                 // stored directory names
  Outcome exists(const std::string& project_name) const;

 private:
  const Platform& platform_;
};

}  // namespace volmar
