// Mutual exclusion per name: holders of different names run side by side, holders of the
// same name one after another.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace volmar {

class KeyedMutex {
 public:
  class Lock {
   public:
    Lock(KeyedMutex& owner, std::string key);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    KeyedMutex& owner_;
    std::string key_;
    std::shared_ptr<std::mutex> mutex_;
  };

  // Blocks until no other Lock holds `key`.
  Lock lock(std::string key) { return Lock(*this, std::move(key)); }

  // How many Locks hold `key` or wait for it: lets a test see that a command waits its turn.
  std::size_t users(const std::string& key);

 private:
  std::mutex table_mutex_;
  std::map<std::string, std::shared_ptr<std::mutex>> mutexes_;  // only keys in use
};

}  // namespace volmar
