#include "preview/worker_preview.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "preview/protocol.h"

extern char** environ;

namespace volmar {

namespace {

// How often a waiting request looks at the worker's memory.
constexpr int kMemoryCheckMs = 20;

std::size_t resident_bytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

// A wait for the channel to be readable that gives up once `limit` has passed since it was
// made, or once the worker holds more memory than allowed.
preview::WaitReadable WorkerPreview::readable_within(std::chrono::milliseconds limit,
                                                     GaveUp& gave_up) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  return [this, deadline, &gave_up] {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        gave_up = GaveUp::kTime;
        return false;
      }
      if (resident_bytes(pid_) > memory_limit_) {
        gave_up = GaveUp::kMemory;
        return false;
      }
      pollfd ready{channel_, POLLIN, 0};
      const int polled =
          poll(&ready, 1, static_cast<int>(std::min<long long>(left.count() + 1, kMemoryCheckMs)));
      if (polled > 0) return true;
      if (polled < 0 && errno != EINTR) return false;
    }
  };
}

WorkerPreview::WorkerPreview(std::filesystem::path worker, std::chrono::milliseconds time_limit,
                             std::size_t memory_limit)
    : worker_path_(std::move(worker)), time_limit_(time_limit), memory_limit_(memory_limit) {}

WorkerPreview::~WorkerPreview() { end_worker(); }

pid_t WorkerPreview::worker_pid() const { return pid_; }

bool WorkerPreview::running_request() {
  std::lock_guard lock(mutex_);
  return busy_;
}

std::size_t WorkerPreview::waiting_requests() {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

std::size_t WorkerPreview::requests_run() {
  std::lock_guard lock(mutex_);
  return requests_run_;
}

void WorkerPreview::drop_abandoned() {
  const auto dropped = std::erase_if(waiting_, [](Waiter* waiter) {
    waiter->dropped = waiter->caller_gone && waiter->caller_gone();
    return waiter->dropped;
  });
  if (dropped > 0) turn_.notify_all();
}

std::variant<PreviewImage, std::string> WorkerPreview::render(
    const std::string& slate, const std::string& hlsl, std::uint32_t width, std::uint32_t height,
    const FrameInputs& frame, const CallerGone& caller_gone) {
  std::unique_lock lock(mutex_);
  const bool keyed = !slate.empty();
  // A request of a slate that already has one waiting takes that one's place.
  const auto full = [&] {
    return busy_ && waiting_.size() >= kMaxWaiting && !(keyed && newest_.contains(slate));
  };
  // Requests whose callers hung up give their places to one that is still awaited.
  if (full()) drop_abandoned();
  if (full()) return std::string(kPreviewBusy);
  const std::uint64_t ticket = ++tickets_;
  if (keyed) {
    newest_[slate] = ticket;
    turn_.notify_all();  // an older request of this slate that waits gives way now
  }
  const auto superseded = [&] { return keyed && newest_[slate] != ticket; };
  Waiter waiter{caller_gone};
  waiting_.push_back(&waiter);
  turn_.wait(lock, [&] { return waiter.dropped || !busy_ || superseded(); });
  if (!waiter.dropped) waiting_.remove(&waiter);
  if (superseded()) return std::string(kPreviewSuperseded);
  // Nobody would read the answer: the turn passes to the next request without running.
  if (waiter.dropped || (caller_gone && caller_gone())) {
    if (keyed) newest_.erase(slate);
    return std::string(kPreviewCallerGone);
  }
  busy_ = true;
  ++requests_run_;
  lock.unlock();

  auto answer = run_on_worker(hlsl, width, height, frame);

  lock.lock();
  busy_ = false;
  if (keyed && newest_[slate] == ticket) newest_.erase(slate);
  turn_.notify_all();
  return answer;
}

std::variant<PreviewImage, std::string> WorkerPreview::run_on_worker(const std::string& hlsl,
                                                                     std::uint32_t width,
                                                                     std::uint32_t height,
                                                                     const FrameInputs& frame) {
  // A worker that ended while idle (a driver fault, a kill) is started anew, once.
  for (int attempt = 0;; ++attempt) {
    if (!worker_running()) {
      if (auto failure = start_worker()) return "preview unavailable: " + *failure;
    }
    if (preview::write_request(channel_, {width, height, hlsl, frame})) break;
    end_worker();
    if (attempt > 0)
      return std::string("preview unavailable: the preview worker stopped answering");
  }
  GaveUp gave_up = GaveUp::kNo;
  auto reply = preview::read_reply(channel_, readable_within(time_limit_, gave_up));
  if (reply) return std::move(*reply);
  end_worker();
  if (gave_up == GaveUp::kTime) {
    return "Preview stopped: the shader ran longer than " + std::to_string(time_limit_.count()) +
           " ms";
  }
  if (gave_up == GaveUp::kMemory) {
    return "Preview stopped: the shader needed more than " + std::to_string(memory_limit_ >> 20) +
           " MiB of memory";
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
  // Nothing of the host but the channel and the standard streams: descriptors opened without
  // close-on-exec (a library's sockets, say) would otherwise live on in the worker.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // The host blocks its stop signals in every thread; the worker must not inherit that.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  const std::string program = worker_path_.string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (failed != 0) {
    close(ends[0]);
    return "cannot start " + program + ": " + std::strerror(failed);
  }
  pid_ = pid;
  channel_ = ends[0];
  GaveUp gave_up = GaveUp::kNo;
  if (!preview::read_ready(channel_, readable_within(kStartLimit, gave_up))) {
    end_worker();
    return gave_up == GaveUp::kTime ? std::string("the preview worker did not start in time")
                                    : std::string("the preview worker stopped while starting");
  }
  return std::nullopt;
}

bool WorkerPreview::worker_running() {
  const pid_t pid = pid_;
  if (pid == 0) return false;
  pid_t reaped = 0;
  while ((reaped = waitpid(pid, nullptr, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (reaped == 0) return true;
  // Gone: only the channel is left to close (the process must not be signalled again, its id
  // may be another's now).
  close(channel_);
  channel_ = -1;
  pid_ = 0;
  return false;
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
