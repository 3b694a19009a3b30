/*
 * Finds installed browsers through the registry and starts one of them showing a page as an app
 * window. app_mode_browsers turns registrations into paths of existing files; the caller hands one
 * to open_app_window and gets back a process handle to wait on, or the error text.
 */
#include "windows/app_window.h"

#include <optional>

#include "platform/windows/command_line.h"

namespace volmar {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kBrowsers[] = {L"msedge.exe", L"chrome.exe", L"brave.exe", L"vivaldi.exe"};

// The program registered as `name` under App Paths in `root`, if it is there.
std::optional<fs::path> registered_program(HKEY root, const wchar_t* name) {
  const std::wstring key =
      std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + name;
  DWORD size = 0;
  // Without a buffer the call only reports the size needed, in bytes and including the terminating
  // null.
  if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Cuts the value at its first null, which would otherwise count as part of the string and defeat
  // the check for a closing quote.
  value.resize(wcsnlen(value.c_str(), value.size()));
  // Some installers register the path in quotes.
  if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
    value = value.substr(1, value.size() - 2);
  }
  const DWORD attributes = GetFileAttributesW(value.c_str());
  // A registration can outlive its program, so the path must still name an existing file.
  if (value.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  return fs::path(value);
}

}  // namespace

std::vector<fs::path> app_mode_browsers() {
  std::vector<fs::path> found;
  for (const wchar_t* name : kBrowsers) {
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      if (auto program = registered_program(root, name)) {
        found.push_back(std::move(*program));
        // One entry per browser is enough; the machine-wide registration is consulted only when
        // the user's yields nothing.
        break;
      }
    }
  }
  return found;
}

std::variant<AppWindow, std::string> open_app_window(const fs::path& browser,
                                                     const std::string& url,
                                                     const fs::path& profile) {
  // Not const, because CreateProcessW may write into the command line it is given.
  std::wstring line = command_line({browser.native(), L"--app=" + widen(url),
                                    L"--user-data-dir=" + profile.native(), L"--no-first-run",
                                    L"--no-default-browser-check"});
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(browser.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return last_error_message();
  }
  // The thread handle is not needed and would leak; the process handle passes to the AppWindow,
  // which then owns it.
  CloseHandle(process.hThread);
  return AppWindow{UniqueHandle(process.hProcess), process.dwProcessId};
}

}  // namespace volmar
