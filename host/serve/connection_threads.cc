/*
 * Runs queued connections on detached threads, reusing idle ones before starting more; one mutex
 * guards the queue and the counts.
 */
#include "serve/connection_threads.h"

#include <thread>

namespace volmar {

void ConnectionThreads::enqueue(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  jobs_.push_back(std::move(job));
  // A notified thread still counts as idle until it wakes: with one idle, a second quick job makes
  // 1 >= 2 false, so another thread starts.
  if (idle_ >= jobs_.size() || threads_ >= max_threads_) {
    wake_.notify_one();
    return;
  }
  ++threads_;
  std::thread([this] { work(); }).detach();
}

void ConnectionThreads::shutdown() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  ended_.wait(lock, [this] { return threads_ == 0; });
}

void ConnectionThreads::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woken =
        wake_.wait_for(lock, kIdleLife, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    // Connections already accepted are still served when the server stops.
    if (jobs_.empty() && (!woken || stopping_)) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
  // Detached threads cannot be joined, so shutdown() waits for this count to reach zero.
  if (--threads_ == 0) ended_.notify_all();
}

}  // namespace volmar
