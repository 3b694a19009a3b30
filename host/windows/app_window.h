// The editor's window on Windows: a Chromium-based browser's app mode (Edge first), which shows
// the page with no tabs or address bar, in a browser process of its own that ends when the
// window closes.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/windows/wide.h"

namespace volmar {

// The app-mode browsers installed, in the order to try them: Microsoft Edge, then other
// Chromium-based browsers, each as registered under the system's App Paths (the user's own
// registration first).
std::vector<std::filesystem::path> app_mode_browsers();

struct AppWindow {
  UniqueHandle process;  // ends when the window closes
  DWORD process_id = 0;
};

// Opens `url` in `browser`'s app mode with the browser profile `profile`: a profile no other
// browser window uses makes the window a process of its own. Answers the system's error text
// when the browser cannot start.
std::variant<AppWindow, std::string> open_app_window(const std::filesystem::path& browser,
                                                     const std::string& url,
                                                     const std::filesystem::path& profile);

}  // namespace volmar
