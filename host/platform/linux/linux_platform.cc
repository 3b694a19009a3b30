#include "platform/linux/linux_platform.h"

#include <gio/gio.h>

#include <memory>

namespace volmar {

namespace fs = std::filesystem;

namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

// Takes ownership of a GError and answers its message.
std::string take_message(GError* error) {
  std::string message = error ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

std::string bytes_text(GBytes* bytes) {
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data, size);
}

std::vector<const char*> make_argv(const std::string& program,
                                   const std::vector<std::string>& args) {
  std::vector<const char*> argv{program.c_str()};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

std::optional<fs::path> LinuxPlatform::executable_path() const {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  if (ec || path.empty()) return std::nullopt;
  return path;
}

fs::path LinuxPlatform::temp_dir() const {
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : dir;
}

std::variant<ProcessOutput, StartError> LinuxPlatform::run(
    const std::string& program, const std::vector<std::string>& args, const fs::path& working_dir,
    const std::map<std::string, std::string>& extra_env) const {
  // stdin is a pipe that is closed once its empty content is written: an empty input.
  GObjectPtr<GSubprocessLauncher> launcher(g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                    G_SUBPROCESS_FLAGS_STDERR_PIPE)));
  if (!working_dir.empty()) g_subprocess_launcher_set_cwd(launcher.get(), working_dir.c_str());
  for (const auto& [name, value] : extra_env) {
    g_subprocess_launcher_setenv(launcher.get(), name.c_str(), value.c_str(), TRUE);
  }
  const auto argv = make_argv(program, args);
  GError* error = nullptr;
  GObjectPtr<GSubprocess> process(
      g_subprocess_launcher_spawnv(launcher.get(), argv.data(), &error));
  if (!process) return StartError{take_message(error)};

  // communicate drains both pipes together until the program ends, so neither can fill up
  // and stall it.
  const BytesPtr no_input(g_bytes_new(nullptr, 0));
  GBytes* out = nullptr;
  GBytes* err = nullptr;
  const bool finished =
      g_subprocess_communicate(process.get(), no_input.get(), nullptr, &out, &err, &error);
  BytesPtr out_owner(out);
  BytesPtr err_owner(err);
  if (!finished) {
    g_subprocess_force_exit(process.get());
    g_subprocess_wait(process.get(), nullptr, nullptr);
    return StartError{take_message(error)};
  }
  ProcessOutput result;
  result.exit_code = g_subprocess_get_if_exited(process.get())
                         ? g_subprocess_get_exit_status(process.get())
                         : 128 + g_subprocess_get_term_sig(process.get());
  result.stdout_text = bytes_text(out);
  result.stderr_text = bytes_text(err);
  return result;
}

std::optional<StartError> LinuxPlatform::start_detached(const std::string& program,
                                                        const std::vector<std::string>& args,
                                                        const fs::path& working_dir) const {
  auto argv = make_argv(program, args);
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from an intermediate child
  // that exits at once and is reaped before g_spawn_async returns.
  const bool started = g_spawn_async(
      working_dir.empty() ? nullptr : working_dir.c_str(), const_cast<gchar**>(argv.data()),
      nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL), nullptr,
      nullptr, nullptr, &error);
  if (!started) return StartError{take_message(error)};
  return std::nullopt;
}

std::optional<StartError> LinuxPlatform::open_in_file_manager(const fs::path& path) const {
  return start_detached("xdg-open", {path.string()}, {});
}

std::optional<std::string> LinuxPlatform::replace_file(const fs::path& path,
                                                       std::string_view bytes) const {
  GError* error = nullptr;
  // CONSISTENT: temporary file beside the target, renamed over it; DURABLE: fsync first.
  const bool written =
      g_file_set_contents_full(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                               static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                  G_FILE_SET_CONTENTS_DURABLE),
                               0666, &error);
  if (!written) return take_message(error);
  return std::nullopt;
}

}  // namespace volmar
