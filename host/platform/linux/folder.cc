/*
 * Does file work relative to an open directory descriptor, so a folder moved or renamed meanwhile
 * is still the one acted on. Names are checked to be one component before they reach the system
 * calls, and descend walks a longer path one child at a time. Writers fill a locked temporary file
 * and rename it over the target; the cleaner tries that same lock to see whether a temporary still
 * has a writer. Failures come back as text, taken from errno right after the failing call.
 */
#include "platform/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/temporary_name.h"

namespace volmar {

namespace {

std::string error_text(int error) { return std::generic_category().message(error); }
// Reads errno, so call it before anything else that may change it.
std::string last_error() { return error_text(errno); }

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  // Hands ownership to the caller; the -1 left behind makes the destructor do nothing.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The explicit length 2 makes the NUL part of the searched set. A name with a NUL inside would be
// cut by c_str(): "a\0b" would act on "a".
bool is_single_component(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

constexpr std::string_view kInvalidName = "Invalid file name";
constexpr std::string_view kNotRegular = "Not a regular file";
// O_NOFOLLOW makes the open fail when the last component is a link; O_CLOEXEC keeps the descriptor
// out of programs the host starts; O_NOCTTY keeps a terminal from becoming the controlling one.
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Opens `name` in `dir` for reading: no link, no blocking open of a FIFO, regular files only.
std::variant<Fd, std::string> open_regular(int dir, std::string_view name) {
  if (!is_single_component(name)) return std::string(kInvalidName);
  Fd file(openat(dir, std::string(name).c_str(), O_RDONLY | O_NONBLOCK | kOpenFlags));
  if (!file) return last_error();
  struct stat info {};
  // The type is asked of the open descriptor, not the name, so an entry swapped in after the open
  // cannot change the answer.
  if (fstat(file.get(), &info) != 0) return last_error();
  if (!S_ISREG(info.st_mode)) return std::string(kNotRegular);
  return file;
}

std::optional<std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

// A new temporary file beside `name`, locked for as long as it is open, so that a cleaner can
// tell a live replacement from one whose process died.
std::variant<std::pair<Fd, std::string>, std::string> create_temporary(int dir,
                                                                       std::string_view name,
                                                                       bool executable) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto temporary = temporary_name(name);
    if (!temporary) return last_error();
    // O_EXCL creates a new file or fails, so an existing file or link is never reused; a taken
    // name leads to another attempt, up to 100. The umask narrows the mode.
    Fd file(openat(dir, temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags,
                   executable ? 0777 : 0666));
    if (!file) {
      if (errno == EEXIST) continue;
      return last_error();
    }
    flock(file.get(), LOCK_EX);
    return std::pair(std::move(file), std::move(*temporary));
  }
  return error_text(EEXIST);
}

}  // namespace

std::variant<Folder, std::string> Folder::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  return Folder(fd);
}

Folder::Folder(Folder&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

Folder& Folder::operator=(Folder&& other) noexcept {
  // Without this test a self-move would close the very handle it keeps.
  if (this != &other) {
    if (handle_ >= 0) close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

Folder::~Folder() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

std::variant<Folder, std::string> Folder::child(std::string_view name, bool create) const {
  if (!is_single_component(name)) return std::string(kInvalidName);
  const std::string child_name(name);
  const int dir = static_cast<int>(handle_);
  // EEXIST is no failure here: the open below decides whether the existing entry is a real folder,
  // and refuses a file or a link.
  if (create && mkdirat(dir, child_name.c_str(), 0777) != 0 && errno != EEXIST) {
    return last_error();
  }
  const int fd = openat(dir, child_name.c_str(), O_RDONLY | O_DIRECTORY | kOpenFlags);
  if (fd < 0) return last_error();
  return Folder(fd);
}

std::variant<Folder, std::string> Folder::descend(const std::filesystem::path& relative,
                                                  bool create) const {
  // Starts from a duplicate, so the result owns its own descriptor even when `relative` is empty
  // or ".".
  std::variant<Folder, std::string> current = Folder(dup(static_cast<int>(handle_)));
  if (std::get<Folder>(current).handle_ < 0) return last_error();
  // "a/./b" opens a, then b inside it. A "..", a leading "/" or the empty last step of "a/" is
  // refused by child as an invalid name.
  for (const auto& step : relative) {
    if (step == ".") continue;
    // The child is opened before the assignment closes its parent.
    current = std::get<Folder>(current).child(step.native(), create);
    if (std::holds_alternative<std::string>(current)) break;
  }
  return current;
}

bool Folder::has_entry(std::string_view name) const {
  struct stat info {};
  return is_single_component(name) && fstatat(static_cast<int>(handle_), std::string(name).c_str(),
                                              &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool Folder::holds(std::string_view name, const Folder& folder) const {
  struct stat entry {};
  struct stat held {};
  // Device and inode together identify a folder, and the open descriptor keeps its inode from
  // being reused. A link to the folder has an inode of its own, so it does not match.
  return is_single_component(name) &&
         fstatat(static_cast<int>(handle_), std::string(name).c_str(), &entry,
                 AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(static_cast<int>(folder.handle_), &held) == 0 && entry.st_dev == held.st_dev &&
         entry.st_ino == held.st_ino;
}

bool Folder::has_file(std::string_view name) const {
  struct stat info {};
  return is_single_component(name) &&
         fstatat(static_cast<int>(handle_), std::string(name).c_str(), &info,
                 AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(info.st_mode);
}

std::optional<std::string> Folder::read(std::string_view name, std::size_t max_bytes,
                                        std::string& contents) const {
  auto opened = open_regular(static_cast<int>(handle_), name);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  const Fd& file = std::get<Fd>(opened);
  struct stat info {};
  if (fstat(file.get(), &info) != 0) return last_error();
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return error_text(EFBIG);
  // Errors before this point leave `contents` as it was; later ones may leave part of the file in
  // it.
  contents.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (count == 0) return std::nullopt;
    // Counted as read: the file may grow after it was opened.
    if (static_cast<std::size_t>(count) > max_bytes - contents.size()) return error_text(EFBIG);
    contents.append(buffer, static_cast<std::size_t>(count));
  }
}

std::optional<std::string> Folder::replace(std::string_view name, std::string_view bytes,
                                           bool durable, bool executable) const {
  if (!is_single_component(name)) return std::string(kInvalidName);
  const int dir = static_cast<int>(handle_);
  auto created = create_temporary(dir, name, executable);
  if (auto* error = std::get_if<std::string>(&created)) return *error;
  // `file` stays open until the return, so the lock covers the rename too.
  auto& [file, temporary] = std::get<std::pair<Fd, std::string>>(created);
  auto error = write_all(file.get(), bytes);
  // The data must be on disk before the rename, or a crash could leave `name` pointing at
  // incomplete contents.
  if (!error && durable && fsync(file.get()) != 0) error = last_error();
  if (!error && renameat(dir, temporary.c_str(), dir, std::string(name).c_str()) != 0) {
    error = last_error();
  }
  if (error) {
    // The rename did not happen, so the old entry still stands and only the temporary has to go.
    unlinkat(dir, temporary.c_str(), 0);
    return error;
  }
  // The rename itself reaches the disk with the folder.
  if (durable && fsync(dir) != 0) return last_error();
  return std::nullopt;
}

std::optional<std::string> Folder::replace_with_copy(std::string_view name,
                                                     const std::filesystem::path& source,
                                                     bool executable) const {
  // Links in the folders leading to `source` are followed; a link as its last component is
  // refused.
  Fd input(::open(source.c_str(), O_RDONLY | O_NONBLOCK | kOpenFlags));
  if (!input) return last_error();
  struct stat info {};
  if (fstat(input.get(), &info) != 0) return last_error();
  if (!S_ISREG(info.st_mode)) return std::string(kNotRegular);
  std::string contents;
  // The size is taken once and the whole file held in memory: bytes added later are not copied.
  contents.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < contents.size()) {
    const ssize_t count = ::read(input.get(), contents.data() + filled, contents.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return last_error();
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  // A file that shrank ends early: if 100 bytes were expected and 60 came, the 40 unfilled ones
  // are cut off.
  contents.resize(filled);
  return replace(name, contents, false, executable);
}

void Folder::remove_abandoned_temporaries(std::string_view name) const {
  // A fresh open of "." has its own read position; a duplicate of `handle_` would share one
  // between listings.
  Fd listing(openat(static_cast<int>(handle_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return;
  // The stream now owns the descriptor, and closedir closes it.
  DIR* entries = fdopendir(listing.release());
  if (!entries) return;
  while (const dirent* entry = readdir(entries)) {
    if (!is_temporary_of(entry->d_name, name)) continue;
    // O_NONBLOCK keeps a FIFO with a matching name from stalling the loop. The file closes at the
    // end of each pass, which also drops a lock taken below.
    Fd file(openat(dirfd(entries), entry->d_name, O_RDONLY | O_NONBLOCK | kOpenFlags));
    struct stat info {};
    if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // A replacement still writing holds the lock; a killed one released it with its process.
    if (flock(file.get(), LOCK_EX | LOCK_NB) == 0) unlinkat(dirfd(entries), entry->d_name, 0);
  }
  closedir(entries);
}

}  // namespace volmar
