// The host's side of the live preview: runs each request in the preview worker process
// (volmar-preview), started on first use and started anew after it was ended. One request runs
// at a time; a shader that runs past the time limit has its worker ended, so the host never
// waits longer than that.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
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

  explicit WorkerPreview(std::filesystem::path worker,
                         std::chrono::milliseconds time_limit = kTimeLimit);
  ~WorkerPreview() override;
  WorkerPreview(const WorkerPreview&) = delete;
  WorkerPreview& operator=(const WorkerPreview&) = delete;

  std::variant<PreviewImage, std::string> render(const std::string& slate, const std::string& hlsl,
                                                 std::uint32_t width,
                                                 std::uint32_t height) override;

  // The worker's process id, or 0 when none runs (for tests and the benchmark).
  pid_t worker_pid() const;

 private:
  std::variant<PreviewImage, std::string> run_on_worker(const std::string& hlsl,
                                                        std::uint32_t width, std::uint32_t height);
  std::optional<std::string> start_worker();
  preview::WaitReadable readable_within(std::chrono::milliseconds limit, bool& timed_out) const;
  void end_worker();

  const std::filesystem::path worker_path_;
  const std::chrono::milliseconds time_limit_;

  std::mutex mutex_;
  std::condition_variable turn_;
  bool busy_ = false;
  // Per slate, the number of the newest request; older ones still waiting give way to it.
  std::map<std::string, std::uint64_t> newest_;
  std::uint64_t tickets_ = 0;

  // Touched only by the request that is running.
  std::atomic<pid_t> pid_ = 0;
  int channel_ = -1;
};

}  // namespace volmar
