// volmar.exe: the Windows desktop launcher. It serves the editor on 127.0.0.1 as volmar-serve
// does, opens it in an app window of Microsoft Edge (or another Chromium-based browser), and
// ends when that window closes. Without such a browser the default browser shows the editor,
// and Volmar runs until the user closes the message that says so.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/native_platform.h"
#include "platform/process_control.h"
#include "platform/windows/wide.h"
#include "serve/editor_server.h"
#include "windows/app_window.h"
#include "windows/folder_dialog.h"

namespace {

namespace fs = std::filesystem;

// Always the same address when it is free, so the page's own storage (kept per address)
// outlives a restart.
constexpr int kPreferredPort = 38417;

void show_message(const std::string& text, UINT icon) {
  MessageBoxW(nullptr, volmar::widen(text).c_str(), L"Volmar", MB_OK | icon | MB_SETFOREGROUND);
}

// The browser profile of the editor's window: a lasting one in the user's local app data for
// the preferred address (its page storage lives there), a throw-away one for any other, so
// that a second Volmar never hands its window to the first one's browser.
struct Profile {
  fs::path path;
  bool temporary = false;
};

Profile browser_profile(const volmar::Platform& platform, int port) {
  if (port == kPreferredPort) {
    if (const auto data = platform.user_data_dir()) return {*data / L"Browser", false};
  }
  return {platform.temp_dir() / ("volmar-browser-" + std::to_string(port)), true};
}

// Shows the editor and waits until the user is done with it.
void show_editor(const volmar::Platform& platform, const std::string& url, int port,
                 volmar::WindowsFolderDialog& dialogs) {
  std::string failures;
  for (const fs::path& browser : volmar::app_mode_browsers()) {
    const Profile profile = browser_profile(platform, port);
    std::error_code ec;
    fs::create_directories(profile.path, ec);
    auto window = volmar::open_app_window(browser, url, profile.path);
    if (auto* error = std::get_if<std::string>(&window)) {
      failures += volmar::narrow(browser.native()) + ": " + *error + "\n";
      continue;
    }
    dialogs.set_owner_process(std::get<volmar::AppWindow>(window).process_id);
    WaitForSingleObject(std::get<volmar::AppWindow>(window).process.get(), INFINITE);
    if (profile.temporary) fs::remove_all(profile.path, ec);
    return;
  }

  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", volmar::widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (opened <= 32) {
    show_message(failures +
                     "No browser could show the editor. Open this address in a web "
                     "browser:\n\n" +
                     url + "\n\nVolmar runs until you close this message.",
                 MB_ICONWARNING);
    return;
  }
  show_message(failures +
                   "Microsoft Edge was not found, so the editor opened in your default "
                   "browser.\n\nVolmar runs until you close this message.",
               MB_ICONINFORMATION);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  volmar::EditorServer server;
  // A console (when started from one) can still ask to stop.
  const volmar::StopRequests stop_requests([&] { server.stop(); });

  volmar::NativePlatform platform;
  volmar::WindowsFolderDialog dialogs;
  if (const auto error = server.open(platform, &dialogs, kPreferredPort, true)) {
    show_message("Volmar could not start: " + *error, MB_ICONERROR);
    return 1;
  }
  bool served = true;
  std::thread serving([&] { served = server.serve(); });
  show_editor(platform, server.url(), server.port(), dialogs);
  server.stop();
  serving.join();
  if (!served) show_message("Volmar's server stopped unexpectedly.", MB_ICONERROR);
  return served ? 0 : 1;
}
