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
#include <variant>
#include <vector>

#include "core/command_table.h"

namespace volmar {

// One build's lines and stop request, shared by the build and the page's requests. Only the
// first lines are kept (`kMaxLines`, `kMaxBytes`): the page shows progress from them, and the
// BuildResult carries the output's end. How many were left out is the last line.
class BuildLog {
 public:
  static constexpr std::size_t kMaxLines = 10'000;
  static constexpr std::size_t kMaxBytes = 1024 * 1024;
  // Most lines in one answer; `next` says where the rest begins.
  static constexpr std::size_t kMaxLinesAnswered = 1'000;

  void add_line(std::string_view line);
  void finish();
  bool finished() const;
  void request_stop();
  bool stop_requested() const;

  // {"lines": [...lines from `from` on], "next": index after them, "finished": bool}, once
  // there is a line past `from`, the build has finished, or `wait` has passed.
  Json lines_from(std::size_t from, std::chrono::milliseconds wait);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::size_t bytes_ = 0;
  std::size_t dropped_ = 0;
  bool finished_ = false;
  bool stop_requested_ = false;
};

// The logs of builds by id: every running build that has one, and the most recent finished
// ones until their reader has read them to the end.
class BuildLogs {
 public:
  // A fresh log for a build about to start under `id` (an empty id gives a log nobody else can
  // reach), or why there is none: another build under that id still runs.
  std::variant<std::shared_ptr<BuildLog>, std::string> start(const std::string& id);

  // The `build_events` command: the lines of build `id` from `from` on. A first request may
  // overtake its compile_project, so an unknown id is waited for like a new line. Past
  // `kMaxWaiting` requests waiting at once, requests answer without waiting, so long polls
  // cannot hold every thread the transports have.
  Outcome events(const std::string& id, std::size_t from, std::chrono::milliseconds wait = kWait);

  // The `cancel_build` command.
  Outcome cancel(const std::string& id);

  static constexpr std::chrono::milliseconds kWait{2000};
  static constexpr std::size_t kMaxWaiting = 16;
  static constexpr std::size_t kKeptFinished = 32;

 private:
  std::shared_ptr<BuildLog> find_locked(const std::string& id) const;
  void forget_finished_beyond_kept_locked();

  std::mutex mutex_;
  std::condition_variable started_;
  std::map<std::string, std::shared_ptr<BuildLog>> logs_;
  std::vector<std::string> order_;  // ids, oldest first
  std::size_t waiting_ = 0;
};

// Ids are the page's own short tokens.
bool is_build_id(std::string_view id);

}  // namespace volmar
