/*
 * Fills buffers with the kernel's random bytes, and turns SIGINT or SIGTERM into one callback on
 * an ordinary thread, free of signal handler limits.
 */
#include <pthread.h>
#include <sys/random.h>

#include <csignal>

#include "platform/process_control.h"

namespace volmar {

namespace {

sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

bool system_random(std::span<unsigned char> bytes) {
  return getrandom(bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

// The signals are taken by a waiting thread, so the process stops between requests.
StopRequests::StopRequests(std::function<void()> on_stop) : on_stop_(std::move(on_stop)) {
  const sigset_t signals = stop_signals();
  // Threads started afterwards inherit this mask; one with the signals unblocked could receive
  // them instead of the waiter.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  waiter_ = std::thread([this] {
    const sigset_t signals = stop_signals();
    int signal = 0;
    sigwait(&signals, &signal);
    if (!closing_) on_stop_();
  });
}

StopRequests::~StopRequests() {
  closing_ = true;
  // Wakes the waiter from sigwait; `closing_`, set first, keeps it from calling `on_stop_`.
  pthread_kill(waiter_.native_handle(), SIGTERM);
  waiter_.join();
}

}  // namespace volmar
