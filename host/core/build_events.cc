/*
 * Carries output lines from the thread running a build to requests that poll for them, and a stop
 * request the other way. The build's log is put under its id, filled, then finished; a reader
 * waits for the id to appear, then for lines past its index, and the log is dropped once read to
 * the end. The table's lock may be held while a log's own lock is taken, never the reverse.
 */
#include "core/build_events.h"

#include <algorithm>

namespace volmar {

void BuildLog::add_line(std::string_view line) {
  {
    std::lock_guard lock(mutex_);
    // The byte check is made per line, so after a long line is dropped a shorter one may still
    // fit.
    if (lines_.size() >= kMaxLines || bytes_ + line.size() > kMaxBytes) {
      ++dropped_;
      return;
    }
    bytes_ += line.size();
    lines_.emplace_back(line);
  }
  changed_.notify_all();
}

void BuildLog::finish() {
  {
    std::lock_guard lock(mutex_);
    // Added under the same lock that sets finished_, so a reader told the build has finished has
    // this line too. It may go past kMaxLines.
    if (dropped_ > 0) {
      lines_.push_back("[... " + std::to_string(dropped_) +
                       " more lines of output not shown here ...]");
    }
    finished_ = true;
  }
  changed_.notify_all();
}

bool BuildLog::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

void BuildLog::request_stop() {
  std::lock_guard lock(mutex_);
  // No notify: the build polls this flag, and readers wait only for lines or the finish.
  stop_requested_ = true;
}

bool BuildLog::stop_requested() const {
  std::lock_guard lock(mutex_);
  return stop_requested_;
}

Json BuildLog::lines_from(std::size_t from, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, wait, [&] { return finished_ || lines_.size() > from; });
  // With 2,500 lines and from = 1,000, end is 2,000 and "finished" stays false even if the build
  // is done. Should the sum wrap around, the inner max gives from and the answer is empty.
  const std::size_t end = std::min(lines_.size(), std::max(from, from + kMaxLinesAnswered));
  Json lines = Json::array();
  for (std::size_t i = from; i < end; ++i) lines.push_back(lines_[i]);
  return Json{{"lines", std::move(lines)},
              {"next", std::max(from, end)},
              {"finished", finished_ && end >= lines_.size()}};
}

std::variant<std::shared_ptr<BuildLog>, std::string> BuildLogs::start(const std::string& id) {
  auto log = std::make_shared<BuildLog>();
  if (id.empty()) return log;
  {
    std::lock_guard lock(mutex_);
    if (const auto running = find_locked(id); running && !running->finished()) {
      return "A build with id " + id + " is already running";
    }
    // A reused id starts empty: the previous build's lines are not this one's.
    std::erase(order_, id);
    logs_[id] = log;
    order_.push_back(id);
    // The new log is unfinished and so survives this trim.
    forget_finished_beyond_kept_locked();
  }
  started_.notify_all();
  return log;
}

Outcome BuildLogs::events(const std::string& id, std::size_t from, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  const bool may_wait = waiting_ < kMaxWaiting;
  if (!may_wait) wait = std::chrono::milliseconds(0);
  ++waiting_;
  // One deadline covers both waits: if the id takes 500 ms of 2,000 to appear, 1,500 are left for
  // lines.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  started_.wait_until(lock, deadline, [&] { return find_locked(id) != nullptr; });
  const std::shared_ptr<BuildLog> log = find_locked(id);
  if (!log) {
    --waiting_;
    return Outcome::failure("No build with id " + id);
  }
  // Released so that other builds and requests go on during the wait; the shared_ptr keeps the log
  // alive if its entry is erased.
  lock.unlock();
  const auto left =
      std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 deadline - std::chrono::steady_clock::now()));
  Json answer = log->lines_from(from, left);
  lock.lock();
  --waiting_;
  // Read to its end: nobody needs it any more.
  if (answer["finished"] == true && find_locked(id) == log) {
    // The id may have been given to a new build while the lock was free, hence the check that it
    // still names this log.
    logs_.erase(id);
    std::erase(order_, id);
  }
  return Outcome::success(std::move(answer));
}

Outcome BuildLogs::cancel(const std::string& id) {
  std::shared_ptr<BuildLog> log;
  {
    std::lock_guard lock(mutex_);
    log = find_locked(id);
  }
  if (!log) return Outcome::failure("No build with id " + id);
  log->request_stop();
  return Outcome::success(nullptr);
}

std::shared_ptr<BuildLog> BuildLogs::find_locked(const std::string& id) const {
  const auto found = logs_.find(id);
  return found == logs_.end() ? nullptr : found->second;
}

void BuildLogs::forget_finished_beyond_kept_locked() {
  // With 34 finished logs, the two oldest of them go.
  std::size_t finished = std::ranges::count_if(
      order_, [&](const std::string& id) { return logs_.at(id)->finished(); });
  // Running builds are never forgotten: their page may still cancel them.
  for (auto at = order_.begin(); finished > kKeptFinished && at != order_.end();) {
    if (logs_.at(*at)->finished()) {
      logs_.erase(*at);
      at = order_.erase(at);
      --finished;
    } else {
      ++at;
    }
  }
}

bool is_build_id(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::ranges::all_of(id, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

}  // namespace volmar
