#include "core/build_events.h"

#include <algorithm>

namespace volmar {

void BuildLog::add_line(std::string_view line) {
  {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  }
  changed_.notify_all();
}

void BuildLog::finish() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

void BuildLog::request_stop() {
  std::lock_guard lock(mutex_);
  stop_requested_ = true;
}

bool BuildLog::stop_requested() const {
  std::lock_guard lock(mutex_);
  return stop_requested_;
}

Json BuildLog::lines_from(std::size_t from, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, wait, [&] { return finished_ || lines_.size() > from; });
  Json lines = Json::array();
  for (std::size_t i = from; i < lines_.size(); ++i) lines.push_back(lines_[i]);
  return Json{{"lines", std::move(lines)},
              {"next", std::max(from, lines_.size())},
              {"finished", finished_}};
}

std::shared_ptr<BuildLog> BuildLogs::open(const std::string& id) {
  if (id.empty()) return std::make_shared<BuildLog>();
  std::lock_guard lock(mutex_);
  auto& log = logs_[id];
  if (!log) {
    log = std::make_shared<BuildLog>();
    order_.push_back(id);
    // A log still in use lives on with its holders; only the lookup forgets it.
    if (order_.size() > kKept) {
      logs_.erase(order_.front());
      order_.erase(order_.begin());
    }
  }
  return log;
}

bool is_build_id(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::ranges::all_of(id, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

}  // namespace volmar
