#include "preview/worker_preview.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "preview/protocol.h"

extern char** environ;

namespace volmar {

// A wait for the channel to be readable that gives up (setting `timed_out`) once `limit` has
// passed since it was made.
preview::WaitReadable WorkerPreview::readable_within(std::chrono::milliseconds limit,
                                                     bool& timed_out) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  return [this, deadline, &timed_out] {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return !(timed_out = true);
      pollfd ready{channel_, POLLIN, 0};
      const int polled = poll(&ready, 1, static_cast<int>(left.count()) + 1);
      if (polled > 0) return true;
      if (polled < 0 && errno != EINTR) return false;
    }
  };
}

WorkerPreview::WorkerPreview(std::filesystem::path worker, std::chrono::milliseconds time_limit)
    : worker_path_(std::move(worker)), time_limit_(time_limit) {}

WorkerPreview::~WorkerPreview() { end_worker(); }

pid_t WorkerPreview::worker_pid() const { return pid_; }

std::variant<PreviewImage, std::string> WorkerPreview::render(const std::string& slate,
                                                              const std::string& hlsl,
                                                              std::uint32_t width,
                                                              std::uint32_t height) {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = ++tickets_;
  const bool keyed = !slate.empty();
  if (keyed) {
    newest_[slate] = ticket;
    turn_.notify_all();  // an older request of this slate that waits gives way now
  }
  const auto superseded = [&] { return keyed && newest_[slate] != ticket; };
  turn_.wait(lock, [&] { return !busy_ || superseded(); });
  if (superseded()) return std::string(kPreviewSuperseded);
  busy_ = true;
  lock.unlock();

  auto answer = run_on_worker(hlsl, width, height);

  lock.lock();
  busy_ = false;
  if (keyed && newest_[slate] == ticket) newest_.erase(slate);
  turn_.notify_all();
  return answer;
}

std::variant<PreviewImage, std::string> WorkerPreview::run_on_worker(const std::string& hlsl,
                                                                     std::uint32_t width,
                                                                     std::uint32_t height) {
  if (pid_ == 0) {
    if (auto failure = start_worker()) return "preview unavailable: " + *failure;
  }
  if (!preview::write_request(channel_, {width, height, hlsl})) {
    end_worker();
    return std::string("preview unavailable: the preview worker stopped answering");
  }
  bool timed_out = false;
  auto reply = preview::read_reply(channel_, readable_within(time_limit_, timed_out));
  if (reply) return std::move(*reply);
  end_worker();
  if (timed_out) {
    return "Preview stopped: the shader ran longer than " + std::to_string(time_limit_.count()) +
           " ms";
  }
  return std::string("Preview failed: the preview worker ended unexpectedly");
}

std::optional<std::string> WorkerPreview::start_worker() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return std::string("cannot open a channel to the preview worker: ") + std::strerror(errno);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  const std::string program = worker_path_.string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    return "cannot start " + program + ": " + std::strerror(failed);
  }
  pid_ = pid;
  channel_ = ends[0];
  bool timed_out = false;
  if (!preview::read_ready(channel_, readable_within(kStartLimit, timed_out))) {
    end_worker();
    return timed_out ? std::string("the preview worker did not start in time")
                     : std::string("the preview worker stopped while starting");
  }
  return std::nullopt;
}

void WorkerPreview::end_worker() {
  if (channel_ >= 0) close(channel_);
  channel_ = -1;
  if (const pid_t pid = pid_.exchange(0); pid > 0) {
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace volmar
