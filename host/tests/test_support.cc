#include "tests/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace volmar::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "volmar-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

TestPlatform::TestPlatform(const fs::path& root)
    : exe_(root / "bin" / "volmar"), temp_(root / "tmp") {
  fs::create_directories(exe_->parent_path());
  fs::create_directories(temp_);
}

ScopedPath::ScopedPath(const fs::path& dir, bool only) {
  if (const char* path = std::getenv("PATH")) saved_ = path;
  const std::string value = dir.string() + (only ? "" : ":/usr/bin:/bin");
  setenv("PATH", value.c_str(), 1);
}

ScopedPath::~ScopedPath() {
  if (saved_) {
    setenv("PATH", saved_->c_str(), 1);
  } else {
    unsetenv("PATH");
  }
}

void write_script(const fs::path& path, const std::string& body) {
  fs::create_directories(path.parent_path());
  write_text(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

int zombie_children() {
  const std::string parent = std::to_string(getpid());
  int zombies = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid ...": comm may hold blanks, so read after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size()) continue;
    const char state = line[close + 2];
    const auto ppid_start = close + 4;
    const std::string ppid = line.substr(ppid_start, line.find(' ', ppid_start) - ppid_start);
    if (state == 'Z' && ppid == parent) ++zombies;
  }
  return zombies;
}

}  // namespace volmar::testing
