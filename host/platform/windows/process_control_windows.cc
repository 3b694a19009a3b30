/*
 * Draws random bytes from the system generator and routes console stop events to the callback of a
 * living StopRequests. Handler and object meet only through stop_action, which points into the
 * object and is null while none is registered.
 */
#include <windows.h>
// after windows.h
#include <bcrypt.h>

#include <mutex>

#include "platform/process_control.h"

namespace volmar {

namespace {

std::mutex stop_mutex;
const std::function<void()>* stop_action = nullptr;  // guarded by stop_mutex

// Runs on a thread the system starts for the event.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      // Held through the callback, so the destructor, which takes the same lock, cannot let
      // on_stop_ go while it is being called.
      std::lock_guard lock(stop_mutex);
      if (stop_action && *stop_action) (*stop_action)();
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

bool system_random(std::span<unsigned char> bytes) {
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

StopRequests::StopRequests(std::function<void()> on_stop) : on_stop_(std::move(on_stop)) {
  std::lock_guard lock(stop_mutex);
  stop_action = &on_stop_;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

StopRequests::~StopRequests() {
  SetConsoleCtrlHandler(on_console_event, FALSE);
  std::lock_guard lock(stop_mutex);
  stop_action = nullptr;
}

}  // namespace volmar
