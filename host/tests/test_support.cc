/*
 * Gives tests a world they can throw away: a fresh directory, a platform that keeps its folders
 * under one root, and a changed PATH or signal mask. TempDir, ScopedPath and HostLikeThread make
 * their change in the constructor and take it back in the destructor, so scope order is undo
 * order. TestPlatform removes nothing itself and leaves that to whoever owns its root. The text
 * helpers throw when a file cannot be opened, so a broken setup ends the test.
 */
#include "tests/test_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/process_control.h"

#ifdef _WIN32
#include "platform/windows/wide.h"
#else
#include <unistd.h>
#endif

namespace volmar::testing {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char kPathSeparator = ';';
void set_env(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }
// On Windows an empty value removes the variable, which matches unsetenv below.
void unset_env(const char* name) { _putenv_s(name, ""); }
#else
constexpr char kPathSeparator = ':';
void set_env(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
void unset_env(const char* name) { unsetenv(name); }
#endif

}  // namespace

TempDir::TempDir() {
  // A name nobody else can have guessed, created only if new.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const auto suffix = random_hex(8);
    if (!suffix) break;
    path_ = fs::temp_directory_path() / ("volmar-test-" + *suffix);
    // False means the directory already existed, so another name is tried; other failures throw
    // from here.
    if (fs::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  // The error code keeps a failed removal from throwing out of a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

TestPlatform::TestPlatform(const fs::path& root)
    : root_(root), exe_(root / "bin" / ("volmar" + executable_suffix())), temp_(root / "tmp") {
  fs::create_directories(exe_->parent_path());
  fs::create_directories(temp_);
}

std::variant<Trashing, std::string> TestPlatform::move_to_trash(const fs::path& path) const {
  if (!has_trash_) return Trashing::no_trash;
  std::error_code ec;
  fs::create_directories(trash_dir(), ec);
  // Trash and install directory share one root, so a rename is enough and carries a whole folder
  // along. The trash directory itself appears only with the first move.
  if (!ec) fs::rename(path, trash_dir() / path.filename(), ec);
  if (ec) return ec.message();
  return Trashing::moved;
}

ScopedPath::ScopedPath(const fs::path& dir, bool only) {
  const char* path = std::getenv("PATH");
  // Stays empty when PATH was not set, so the destructor can tell unset from empty.
  if (path) saved_ = path;
  std::string value = dir.string();
  // With dir /t and PATH /usr/bin the value becomes /t:/usr/bin on POSIX. The old text is copied
  // before set_env, which may invalidate the pointer from getenv.
  if (!only && path) value += kPathSeparator + std::string(path);
  set_env("PATH", value);
}

ScopedPath::~ScopedPath() {
  if (saved_) {
    set_env("PATH", *saved_);
  } else {
    unset_env("PATH");
  }
}

void install_fake_program(const fs::path& path, const std::string& script) {
  const NativePlatform platform;
  // Uses the real platform, not a TestPlatform, because the fake program lies beside the running
  // test executable.
  const fs::path fake = platform.executable_path()->parent_path() /
                        ("volmar_fake_program" + platform.executable_suffix());
  fs::create_directories(path.parent_path());
  fs::copy_file(fake, path.string() + platform.executable_suffix(),
                fs::copy_options::overwrite_existing);
  // The script's name is built from the path without the executable suffix, so it is the same on
  // every system.
  write_text(path.string() + ".script", script);
}

std::string no_such_file_text() {
#ifdef _WIN32
  return system_message(ERROR_FILE_NOT_FOUND);
#else
  return std::generic_category().message(ENOENT);
#endif
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string await_file(const fs::path& path) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    // Windows refuses to open a file another process holds without sharing: ask again.
    std::ifstream in(path, std::ios::binary);
    if (in) return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // One last try: it returns the text if the file has just appeared and throws otherwise.
    if (std::chrono::steady_clock::now() > give_up) return read_text(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

#ifndef _WIN32
void write_script(const fs::path& path, const std::string& body) {
  fs::create_directories(path.parent_path());
  write_text(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

HostLikeThread::HostLikeThread() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, &saved_);
  // Plain pipe sets no close-on-exec flag, so a child inherits both ends unless they are closed
  // for it.
  if (pipe(stray_) != 0) throw std::runtime_error("cannot open a pipe");
  stray_name = fs::read_symlink("/proc/self/fd/" + std::to_string(stray_[0])).string();
}

HostLikeThread::~HostLikeThread() {
  close(stray_[0]);
  close(stray_[1]);
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

int zombie_children() {
  const std::string parent = std::to_string(getpid());
  int zombies = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries that are no process, or whose process has just gone, yield no line and are skipped.
    if (!std::getline(stat, line)) continue;
    // "pid (comm) state ppid ...": comm may hold blanks, so read after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size()) continue;
    // In "42 (a b) Z 7 1" the last ')' is at 7, so the state is at 9 and the parent's number
    // starts at 11.
    const char state = line[close + 2];
    const auto ppid_start = close + 4;
    const std::string ppid = line.substr(ppid_start, line.find(' ', ppid_start) - ppid_start);
    if (state == 'Z' && ppid == parent) ++zombies;
  }
  return zombies;
}

bool is_running(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // A zombie keeps its stat file until it is reaped, so the state letter has to be checked as
  // well.
  return line[line.rfind(')') + 2] != 'Z';
}
#endif

}  // namespace volmar::testing
