// UTF-8 at the host's boundaries, UTF-16 for the wide Windows APIs.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace volmar {

// Ill-formed input becomes U+FFFD either way.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The system's own text for an error code, as UTF-8 without the trailing line break.
std::string system_message(DWORD code);
inline std::string last_error_message() { return system_message(GetLastError()); }

struct HandleCloser {
  void operator()(HANDLE handle) const {
    if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace volmar
