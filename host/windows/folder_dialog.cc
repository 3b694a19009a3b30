/*
 * Shows the system's folder chooser and returns the chosen path as text. Each call sets up COM on
 * its own thread, looks up the owner's window afresh and releases everything before it returns,
 * while a mutex makes a second caller wait for the first dialog to close.
 */
#include "windows/folder_dialog.h"

#include <shobjidl.h>

#include "platform/windows/wide.h"

namespace volmar {

namespace {

// The visible top-level window of `process_id`, or null.
HWND window_of(DWORD process_id) {
  struct Search {
    DWORD process_id;
    HWND found = nullptr;
  } search{process_id};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Windows owned by another, such as popups, are passed over. Returning TRUE continues the
        // enumeration, FALSE ends it at the first match.
        if (owner != search.process_id || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) {
          return TRUE;
        }
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Releases a COM interface on scope exit, and does nothing if the pointer was never filled.
template <typename T>
struct Released {
  T* pointer = nullptr;
  ~Released() {
    if (pointer) pointer->Release();
  }
};

}  // namespace

std::optional<std::string> WindowsFolderDialog::pick_folder(const std::string& title) {
  const std::lock_guard lock(showing_);
  // The dialog needs a single-threaded apartment on the bridge's worker thread.
  const HRESULT apartment =
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::optional<std::string> chosen;
  {
    // The inner scope ends before CoUninitialize, since interfaces must be released while COM is
    // still running on this thread.
    Released<IFileOpenDialog> dialog;
    Released<IShellItem> item;
    FILEOPENDIALOGOPTIONS options = 0;
    PWSTR path = nullptr;
    const std::wstring wide_title = widen(title);
    // The chain stops at the first failure. Cancelling makes Show fail, so chosen stays empty just
    // as for a real error.
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&dialog.pointer))) &&
        SUCCEEDED(dialog.pointer->GetOptions(&options)) &&
        SUCCEEDED(dialog.pointer->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM |
                                             FOS_PATHMUSTEXIST)) &&
        SUCCEEDED(dialog.pointer->SetTitle(wide_title.c_str())) &&
        SUCCEEDED(dialog.pointer->Show(window_of(owner_process_))) &&
        SUCCEEDED(dialog.pointer->GetResult(&item.pointer)) &&
        SUCCEEDED(item.pointer->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
      chosen = narrow(path);
      CoTaskMemFree(path);
    }
  }
  // Only a successful CoInitializeEx may be balanced, and that includes S_FALSE, when the thread
  // was already initialized.
  if (SUCCEEDED(apartment)) CoUninitialize();
  return chosen;
}

}  // namespace volmar
