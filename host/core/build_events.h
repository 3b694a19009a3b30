// What the page learns of a running build: Cargo's output lines as they come, and a way to stop
// it. A build is named by an id the page chooses; `build_events` waits a bounded time for new
// lines (a long poll), so both transports carry progress as ordinary commands.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_table.h"

namespace volmar {

// One build's lines and stop request, shared by the build and the page's requests.
class BuildLog {
 public:
  void add_line(std::string_view line);
  void finish();
  void request_stop();
  bool stop_requested() const;

  // {"lines": [...lines from `from` on], "next": index after them, "finished": bool}, once
  // there is a line past `from`, the build has finished, or `wait` has passed.
  Json lines_from(std::size_t from, std::chrono::milliseconds wait);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool finished_ = false;
  bool stop_requested_ = false;
};

// The logs of recent builds by id. Asking for an id before its build starts (the page's first
// request may overtake compile_project) makes the log the build will then write to.
class BuildLogs {
 public:
  // The log for `id`; an empty id gives a log nobody else can reach.
  std::shared_ptr<BuildLog> open(const std::string& id);

 private:
  static constexpr std::size_t kKept = 32;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<BuildLog>> logs_;
  std::vector<std::string> order_;  // oldest first
};

// The longest `build_events` waits for something new.
inline constexpr std::chrono::milliseconds kBuildEventsWait{2000};

// Ids are the page's own short tokens.
bool is_build_id(std::string_view id);

}  // namespace volmar
