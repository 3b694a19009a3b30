// The host's side of the live preview: runs each request in the preview worker process
// (volmar-preview), started on first use and started anew after it was ended or died. One
// request runs at a time and a few may wait; a shader that runs past the time limit, or makes
// the worker take more than the memory limit, has its worker ended, so the host never waits
// longer than that and the machine never gives the worker more.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/preview.h"
#include "preview/protocol.h"

namespace volmar {

class WorkerPreview : public ShaderPreview {
 public:
  static constexpr std::chrono::milliseconds kTimeLimit{2000};
  // Starting the worker (loading the driver, making the device) is not counted in the limit.
  static constexpr std::chrono::milliseconds kStartLimit{20000};
  // Resident memory of the worker, driver included (about 100 MB on lavapipe).
  static constexpr std::size_t kMemoryLimit = std::size_t{1} << 30;
  // Requests waiting for their turn; more answer at once that the preview is busy.
  static constexpr std::size_t kMaxWaiting = 8;

  explicit WorkerPreview(std::filesystem::path worker,
                         std::chrono::milliseconds time_limit = kTimeLimit,
                         std::size_t memory_limit = kMemoryLimit);
  ~WorkerPreview() override;
  WorkerPreview(const WorkerPreview&) = delete;
  WorkerPreview& operator=(const WorkerPreview&) = delete;

  std::variant<PreviewImage, std::string> render(const std::string& slate, const std::string& hlsl,
                                                 std::uint32_t width, std::uint32_t height,
                                                 const FrameInputs& frame = {},
                                                 const CallerGone& caller_gone = {}) override;

  // The worker's process id, or 0 when none runs (for tests and the benchmark).
  pid_t worker_pid() const;
  // Whether a request runs, how many wait for their turn and how many were given to the worker
  // (for tests).
  bool running_request();
  std::size_t waiting_requests();
  std::size_t requests_run();

 private:
  // A request waiting for its turn. Another request may drop it when its caller has gone.
  struct Waiter {
    const CallerGone& caller_gone;
    bool dropped = false;
  };
  // Drops the waiting requests whose callers have gone, so they hold no place (mutex_ held).
  void drop_abandoned();

  std::variant<PreviewImage, std::string> run_on_worker(const std::string& hlsl,
                                                        std::uint32_t width, std::uint32_t height,
                                                        const FrameInputs& frame);
  std::optional<std::string> start_worker();
  // Why the wait gave up, if it did.
  enum class GaveUp { kNo, kTime, kMemory };
  preview::WaitReadable readable_within(std::chrono::milliseconds limit, GaveUp& gave_up) const;
  // Reaps a worker that ended by itself (while idle, say); true when one is still running.
  bool worker_running();
  void end_worker();

  const std::filesystem::path worker_path_;
  const std::chrono::milliseconds time_limit_;
  const std::size_t memory_limit_;

  std::mutex mutex_;
  std::condition_variable turn_;
  bool busy_ = false;
  std::list<Waiter*> waiting_;
  std::size_t requests_run_ = 0;
  // Per slate, the number of the newest request; older ones still waiting give way to it.
  std::map<std::string, std::uint64_t> newest_;
  std::uint64_t tickets_ = 0;

  // Touched only by the request that is running.
  std::atomic<pid_t> pid_ = 0;
  int channel_ = -1;
};

}  // namespace volmar
