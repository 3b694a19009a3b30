#include "platform/linux/linux_platform.h"

#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

#include "platform/line_splitter.h"

namespace volmar {

namespace fs = std::filesystem;

namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes ownership of a GError and answers its message.
std::string take_message(GError* error) {
  std::string message = error ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

using Clock = std::chrono::steady_clock;
constexpr int kPollMs = 100;
constexpr auto kGraceAfterStop = std::chrono::milliseconds(500);

int unix_fd(GInputStream* stream) {
  return g_unix_input_stream_get_fd(G_UNIX_INPUT_STREAM(stream));
}

// One output pipe of a running program: its bytes kept (within bounds) and handed out line by
// line.
struct Stream {
  explicit Stream(int fd) : fd(fd) {}

  int fd;
  CappedText text;
  bool open = true;
  LineSplitter lines;

  void read_available(const LineSplitter::OnLine& on_line) {
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
      open = false;
      return;
    }
    text.append(std::string_view(buffer, static_cast<std::size_t>(got)));
    lines.feed(std::string_view(buffer, static_cast<std::size_t>(got)), on_line);
  }

  void finish(const LineSplitter::OnLine& on_line) { lines.finish(on_line); }
};

std::vector<const char*> make_argv(const std::string& program,
                                   const std::vector<std::string>& args) {
  std::vector<const char*> argv{program.c_str()};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return argv;
}

// Run in the child between fork and exec (async-signal-safe calls only). The host blocks its
// stop signals in every thread (StopRequests) and the mask survives exec: without this a
// program would ignore the SIGTERM that asks it to end.
void unblock_signals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

struct ChildSetup {
  rlim_t memory_limit = 0;
};

void set_up_watched_child(gpointer data) {
  unblock_signals();
  // Its own process group, which everything it starts joins: one signal reaches them all.
  setpgid(0, 0);
  if (const rlim_t limit = static_cast<const ChildSetup*>(data)->memory_limit; limit > 0) {
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
  }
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

std::optional<fs::path> LinuxPlatform::user_data_dir() const {
  const char* dir = g_get_user_data_dir();
  if (!dir || !*dir) return std::nullopt;
  return fs::path(dir) / "volmar";
}

std::variant<ProcessOutput, StartError> LinuxPlatform::run(
    const std::string& program, const std::vector<std::string>& args, const fs::path& working_dir,
    const std::map<std::string, std::string>& extra_env) const {
  return run_watched(program, args, working_dir, extra_env, {});
}

std::variant<ProcessOutput, StartError> LinuxPlatform::run_watched(
    const std::string& program, const std::vector<std::string>& args, const fs::path& working_dir,
    const std::map<std::string, std::string>& extra_env, const ProcessWatch& watch) const {
  // stdin is a pipe closed at once: an empty input.
  GObjectPtr<GSubprocessLauncher> launcher(g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                    G_SUBPROCESS_FLAGS_STDERR_PIPE)));
  if (!working_dir.empty()) g_subprocess_launcher_set_cwd(launcher.get(), working_dir.c_str());
  for (const auto& [name, value] : extra_env) {
    g_subprocess_launcher_setenv(launcher.get(), name.c_str(), value.c_str(), TRUE);
  }
  // GLib closes every other descriptor in the child.
  ChildSetup setup{static_cast<rlim_t>(watch.memory_limit)};
  g_subprocess_launcher_set_child_setup(launcher.get(), set_up_watched_child, &setup, nullptr);
  const auto argv = make_argv(program, args);
  GError* error = nullptr;
  GObjectPtr<GSubprocess> process(
      g_subprocess_launcher_spawnv(launcher.get(), argv.data(), &error));
  if (!process) return StartError{take_message(error)};
  // No identifier once GLib has reaped the program: it ended already, there is nothing to stop.
  const gchar* identifier = g_subprocess_get_identifier(process.get());
  const pid_t group = identifier ? static_cast<pid_t>(std::stol(identifier)) : 0;
  g_output_stream_close(g_subprocess_get_stdin_pipe(process.get()), nullptr, nullptr);

  ProcessOutput result;
  Stream streams[2] = {Stream(unix_fd(g_subprocess_get_stdout_pipe(process.get()))),
                       Stream(unix_fd(g_subprocess_get_stderr_pipe(process.get())))};
  std::optional<Clock::time_point> stop_sent;
  bool kill_sent = false;
  // Both pipes drain together until every writer has closed them, so neither fills up.
  while (streams[0].open || streams[1].open) {
    pollfd polled[2];
    nfds_t count = 0;
    for (Stream& stream : streams) {
      if (stream.open) polled[count++] = {stream.fd, POLLIN, 0};
    }
    if (poll(polled, count, kPollMs) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      if (polled[i].revents == 0) continue;
      for (Stream& stream : streams) {
        if (stream.fd == polled[i].fd) stream.read_available(watch.on_line);
      }
    }
    if (!stop_sent && watch.stop_requested && watch.stop_requested()) {
      result.stopped = true;
      if (group > 0) kill(-group, SIGTERM);
      stop_sent = Clock::now();
    } else if (stop_sent && !kill_sent && Clock::now() - *stop_sent > kGraceAfterStop) {
      if (group > 0) kill(-group, SIGKILL);
      kill_sent = true;
    } else if (kill_sent && Clock::now() - *stop_sent > 2 * kGraceAfterStop) {
      break;  // a process that left the group still holds a pipe
    }
  }
  for (Stream& stream : streams) stream.finish(watch.on_line);
  result.stdout_text = streams[0].text.text();
  result.stderr_text = streams[1].text.text();
  g_subprocess_wait(process.get(), nullptr, nullptr);
  result.exit_code = g_subprocess_get_if_exited(process.get())
                         ? g_subprocess_get_exit_status(process.get())
                         : 128 + g_subprocess_get_term_sig(process.get());
  return result;
}

std::optional<StartError> LinuxPlatform::start_detached(const std::string& program,
                                                        const std::vector<std::string>& args,
                                                        const fs::path& working_dir) const {
  auto argv = make_argv(program, args);
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from an intermediate child
  // that exits at once and is reaped before g_spawn_async returns. GLib closes every other
  // descriptor in the child.
  const bool started = g_spawn_async(
      working_dir.empty() ? nullptr : working_dir.c_str(), const_cast<gchar**>(argv.data()),
      nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
      [](gpointer) { unblock_signals(); }, nullptr, nullptr, &error);
  if (!started) return StartError{take_message(error)};
  return std::nullopt;
}

std::optional<StartError> LinuxPlatform::open_in_file_manager(const fs::path& path) const {
  return start_detached("xdg-open", {path.string()}, {});
}

std::variant<Trashing, std::string> LinuxPlatform::move_to_trash(const fs::path& path) const {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GError* error = nullptr;
  if (g_file_trash(file.get(), nullptr, &error)) return Trashing::moved;
  // GLib has no trash on system mounts such as tmpfs, nor where it cannot make one.
  if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)) return take_message(error);
  g_clear_error(&error);
  return Trashing::no_trash;
}

}  // namespace volmar
