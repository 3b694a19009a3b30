#include <system_error>

#include "platform/platform.h"
#include "platform/temporary_name.h"

namespace volmar {

namespace fs = std::filesystem;

namespace {

// True when a folder can be made in `dir`, which is what saving a project does first. Trying is
// the only answer that holds for access lists, read-only mounts and Windows alike.
bool can_make_folders_in(const fs::path& dir) {
  const auto name = temporary_name(".volmar-write-check");
  if (!name) return false;
  std::error_code ec;
  if (!fs::create_directory(dir / *name, ec)) return false;
  fs::remove(dir / *name, ec);
  return true;
}

}  // namespace

std::optional<ProjectsRoot> Platform::projects_root() const {
  std::call_once(projects_root_chosen_, [this] {
    const auto exe = executable_path();
    if (!exe || !exe->has_parent_path()) return;
    const auto data = user_data_dir();
    if (data && !can_make_folders_in(exe->parent_path())) {
      projects_root_ = ProjectsRoot{*data, false};
    } else {
      projects_root_ = ProjectsRoot{exe->parent_path(), true};
    }
  });
  return projects_root_;
}

}  // namespace volmar
