#include "core/keyed_mutex.h"

namespace volmar {

KeyedMutex::Lock::Lock(KeyedMutex& owner, std::string key) : owner_(owner), key_(std::move(key)) {
  {
    std::lock_guard guard(owner_.table_mutex_);
    auto& slot = owner_.mutexes_[key_];
    if (!slot) slot = std::make_shared<std::mutex>();
    mutex_ = slot;
  }
  mutex_->lock();
}

KeyedMutex::Lock::~Lock() {
  mutex_->unlock();
  std::lock_guard guard(owner_.table_mutex_);
  // The table and this lock hold the last two references: nobody else waits for the key.
  if (mutex_.use_count() == 2) owner_.mutexes_.erase(key_);
}

std::size_t KeyedMutex::users(const std::string& key) {
  std::lock_guard guard(table_mutex_);
  const auto found = mutexes_.find(key);
  return found == mutexes_.end() ? 0 : found->second.use_count() - 1;
}

}  // namespace volmar
