// Process-wide services for the executables' main(): the launch token's randomness and the
// user's request to stop (Ctrl+C, a termination signal, the console closing).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>

namespace volmar {

// Fills `bytes` from the system's cryptographic random source; false when it fails.
bool system_random(std::span<unsigned char> bytes);

// `count` random bytes as lower-case hex; nullopt when the source fails.
std::optional<std::string> random_hex(std::size_t count);

// From construction to destruction, a stop request calls `on_stop` (on a thread of its own)
// instead of ending the process. Construct it before any other thread starts: on Linux the
// signals are blocked for every thread created after it.
class StopRequests {
 public:
  explicit StopRequests(std::function<void()> on_stop);
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

 private:
  const std::function<void()> on_stop_;
  std::thread waiter_;                 // Linux: takes the signals
  std::atomic<bool> closing_ = false;  // Linux: the waiter is woken only to end
};

}  // namespace volmar
