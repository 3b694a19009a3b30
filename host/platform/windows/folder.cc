#include "platform/folder.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/temporary_name.h"
#include "platform/windows/wide.h"

namespace volmar {

namespace {

// Paths are used in their "\\?\" form: no MAX_PATH limit, and no name ("NUL", "con.txt",
// "name. ") is turned into a device or trimmed on the way.
struct OpenFolder {
  std::wstring path;
  // Held without FILE_SHARE_DELETE: while it is open, no one can rename the folder or put a
  // link in its place.
  UniqueHandle handle;
};

OpenFolder* state(std::intptr_t handle) { return reinterpret_cast<OpenFolder*>(handle); }

std::string error_text(int error) { return std::generic_category().message(error); }

constexpr std::string_view kInvalidName = "Invalid file name";
constexpr std::string_view kReservedName = "Not a valid file name on Windows";
constexpr std::string_view kNotRegular = "Not a regular file";
constexpr std::string_view kLink = "A link or junction is not followed";

// One component, nothing Windows would read as a separator, a stream (":") or a pattern.
bool is_single_component(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("<>:\"/\\|?*").find(c) != name.npos) {
      return false;
    }
  }
  return true;
}

// Names the "\\?\" form would create but the rest of Windows reads otherwise: device names
// ("con", "NUL.txt") and names ending in a dot or a blank, which other programs trim, so that
// deleting "a " in Explorer or with std::filesystem would reach "a".
bool is_reserved(std::string_view name) {
  if (name.back() == '.' || name.back() == ' ') return true;
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

// Why `name` cannot be an entry of a folder, or nullopt.
std::optional<std::string> name_error(std::string_view name) {
  if (!is_single_component(name)) return std::string(kInvalidName);
  if (is_reserved(name)) return std::string(kReservedName);
  return std::nullopt;
}

std::wstring long_path(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return given;
  full.resize(length);
  if (full.starts_with(L"\\\\?\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring entry_path(std::intptr_t folder, std::string_view name) {
  std::wstring path = state(folder)->path;
  if (!path.ends_with(L'\\')) path += L'\\';
  return path + widen(name);
}

DWORD attributes_of(std::intptr_t folder, std::string_view name) {
  if (name_error(name)) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(entry_path(folder, name).c_str());
}

bool is_regular(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes &
           (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

// What an open handle is: its attributes, or nullopt when it is not a file on disk.
std::optional<DWORD> disk_attributes(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
    return std::nullopt;
  }
  return info.dwFileAttributes;
}

// Opens the folder at `path`; a link or junction there is refused unless `follow`.
std::variant<std::unique_ptr<OpenFolder>, std::string> open_folder(std::wstring path, bool follow) {
  UniqueHandle handle(CreateFileW(
      path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
      nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) return last_error_message();
  const auto attributes = disk_attributes(handle.get());
  if (!attributes) return last_error_message();
  if (!(*attributes & FILE_ATTRIBUTE_DIRECTORY)) return system_message(ERROR_DIRECTORY);
  if (*attributes & FILE_ATTRIBUTE_REPARSE_POINT) return std::string(kLink);
  return std::make_unique<OpenFolder>(OpenFolder{std::move(path), std::move(handle)});
}

// Opens the regular file `path` for reading without following a link; others may read,
// write, or replace it meanwhile.
std::variant<UniqueHandle, std::string> open_regular(const std::wstring& path) {
  // Looked at first: a folder cannot be opened as a file, and would answer "Access denied".
  const DWORD seen = GetFileAttributesW(path.c_str());
  if (seen != INVALID_FILE_ATTRIBUTES && (seen & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return std::string(kLink);
  }
  if (seen != INVALID_FILE_ATTRIBUTES && !is_regular(seen)) return std::string(kNotRegular);
  UniqueHandle file(CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return last_error_message();
  const auto attributes = disk_attributes(file.get());
  if (attributes && (*attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::string(kLink);
  if (!attributes || !is_regular(*attributes)) return std::string(kNotRegular);
  return file;
}

std::optional<std::string> write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return last_error_message();
    bytes.remove_prefix(written);
  }
  return std::nullopt;
}

// Moves the finished temporary file over `target`. Another program holding the target open
// (a virus scanner, an indexer, an editor) refuses the move for a moment: it is tried again
// for about a second in growing steps, long enough for a scanner's look at the file, short
// enough that a file held for good is reported while the user still waits.
std::optional<std::string> move_into_place(const std::wstring& temporary,
                                           const std::wstring& target, bool durable) {
  DWORD delay_ms = 10;
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0))) {
      return std::nullopt;
    }
    const DWORD code = GetLastError();
    const bool held = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
                      code == ERROR_LOCK_VIOLATION;
    if (!held || attempt == 8) {
      DeleteFileW(temporary.c_str());
      return system_message(code);
    }
    Sleep(delay_ms);
    delay_ms = std::min<DWORD>(delay_ms * 2, 250);
  }
}

// Creates a new temporary file of `name` in `folder` with `create` (which answers false with
// the system's error set); ERROR_FILE_EXISTS means its random name was taken, and another is
// tried. Answers the temporary file's path.
template <typename Create>
std::variant<std::wstring, std::string> new_temporary(std::intptr_t folder, std::string_view name,
                                                      Create create) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto temporary = temporary_name(name);
    if (!temporary) return last_error_message();
    std::wstring path = entry_path(folder, *temporary);
    if (create(path)) return path;
    if (GetLastError() != ERROR_FILE_EXISTS) return last_error_message();
  }
  return system_message(ERROR_FILE_EXISTS);
}

}  // namespace

std::variant<Folder, std::string> Folder::open(const std::filesystem::path& path) {
  auto opened = open_folder(long_path(path), true);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  return Folder(
      reinterpret_cast<std::intptr_t>(std::get<std::unique_ptr<OpenFolder>>(opened).release()));
}

Folder::Folder(Folder&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    delete state(handle_);
    handle_ = other.handle_;
    other.handle_ = 0;
  }
  return *this;
}

Folder::~Folder() { delete state(handle_); }

std::variant<Folder, std::string> Folder::child(std::string_view name, bool create) const {
  if (auto error = name_error(name)) return *error;
  std::wstring path = entry_path(handle_, name);
  if (create && !CreateDirectoryW(path.c_str(), nullptr) &&
      GetLastError() != ERROR_ALREADY_EXISTS) {
    return last_error_message();
  }
  auto opened = open_folder(std::move(path), false);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  return Folder(
      reinterpret_cast<std::intptr_t>(std::get<std::unique_ptr<OpenFolder>>(opened).release()));
}

std::variant<Folder, std::string> Folder::descend(const std::filesystem::path& relative,
                                                  bool create) const {
  std::optional<Folder> current;
  for (const auto& step : relative) {
    if (step == ".") continue;
    auto next = (current ? *current : *this).child(narrow(step.native()), create);
    if (auto* error = std::get_if<std::string>(&next)) return *error;
    current = std::get<Folder>(std::move(next));
  }
  if (current) return std::move(*current);
  // A folder of its own on the same path, which cannot have changed: this one holds it.
  return Folder::open(state(handle_)->path);
}

bool Folder::has_entry(std::string_view name) const {
  return attributes_of(handle_, name) != INVALID_FILE_ATTRIBUTES;
}

bool Folder::holds(std::string_view name, const Folder& folder) const {
  auto entry = child(name, false);
  if (!std::holds_alternative<Folder>(entry)) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  return GetFileInformationByHandle(state(std::get<Folder>(entry).handle_)->handle.get(), &a) &&
         GetFileInformationByHandle(state(folder.handle_)->handle.get(), &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool Folder::has_file(std::string_view name) const {
  return is_regular(attributes_of(handle_, name));
}

std::optional<std::string> Folder::read(std::string_view name, std::size_t max_bytes,
                                        std::string& contents) const {
  if (auto error = name_error(name)) return *error;
  auto opened = open_regular(entry_path(handle_, name));
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  const HANDLE file = std::get<UniqueHandle>(opened).get();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return last_error_message();
  if (static_cast<std::uintmax_t>(size.QuadPart) > max_bytes) return error_text(EFBIG);
  contents.clear();
  char buffer[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) return last_error_message();
    if (count == 0) return std::nullopt;
    // Counted as read: the file may grow after it was opened.
    if (count > max_bytes - contents.size()) return error_text(EFBIG);
    contents.append(buffer, count);
  }
}

// Windows has no executable mode: a program is one by its name.
std::optional<std::string> Folder::replace(std::string_view name, std::string_view bytes,
                                           bool durable, bool /*executable*/) const {
  if (auto error = name_error(name)) return *error;
  // Shared with no one while it is written, which tells a cleaner it is still in use.
  UniqueHandle file;
  auto temporary = new_temporary(handle_, name, [&](const std::wstring& path) {
    file.reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.get() != INVALID_HANDLE_VALUE;
  });
  if (auto* error = std::get_if<std::string>(&temporary)) return *error;
  const std::wstring& temporary_path = std::get<std::wstring>(temporary);
  auto error = write_all(file.get(), bytes);
  if (!error && durable && !FlushFileBuffers(file.get())) error = last_error_message();
  file.reset();
  if (error) {
    DeleteFileW(temporary_path.c_str());
    return error;
  }
  return move_into_place(temporary_path, entry_path(handle_, name), durable);
}

std::optional<std::string> Folder::replace_with_copy(std::string_view name,
                                                     const std::filesystem::path& source,
                                                     bool /*executable*/) const {
  if (auto error = name_error(name)) return *error;
  // Held open without FILE_SHARE_DELETE while it is copied, so the file checked is the file
  // copied: no one can swap a link in.
  UniqueHandle input(CreateFileW(long_path(source).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (input.get() == INVALID_HANDLE_VALUE) return last_error_message();
  const auto attributes = disk_attributes(input.get());
  if (!attributes || !is_regular(*attributes)) return std::string(kNotRegular);
  // CopyFileW, not std::filesystem::copy_file: the latter cannot replace a file on mingw.
  const std::wstring source_path = long_path(source);
  auto temporary = new_temporary(handle_, name, [&](const std::wstring& path) {
    return CopyFileW(source_path.c_str(), path.c_str(), TRUE) != 0;
  });
  if (auto* error = std::get_if<std::string>(&temporary)) return *error;
  return move_into_place(std::get<std::wstring>(temporary), entry_path(handle_, name), false);
}

void Folder::remove_abandoned_temporaries(std::string_view name) const {
  if (name_error(name)) return;
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = entry_path(handle_, name) + L".*";
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!is_temporary_of(narrow(found.cFileName), name) || !is_regular(found.dwFileAttributes)) {
      continue;
    }
    // A replacement still writing holds the file unshared, so the deletion fails; a killed
    // one's handle closed with its process.
    DeleteFileW(entry_path(handle_, narrow(found.cFileName)).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace volmar
