// Connections served each on its own thread, started on demand: a client that trickles its
// request or idles on a kept-alive connection holds only its own thread, so it cannot make
// the next client wait as a fixed pool of a few threads would.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include <httplib.h>

namespace volmar {

class ConnectionThreads : public httplib::TaskQueue {
 public:
  // Past `max_threads` busy threads, connections wait for one to finish.
  explicit ConnectionThreads(std::size_t max_threads) : max_threads_(max_threads) {}
  ~ConnectionThreads() override { shutdown(); }

  void enqueue(std::function<void()> job) override;
  // Waits until every thread has finished its connection and ended.
  void shutdown() override;

 private:
  void work();

  // A thread left idle this long ends; a burst of connections leaves no threads behind.
  static constexpr std::chrono::seconds kIdleLife{30};

  const std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> jobs_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace volmar
