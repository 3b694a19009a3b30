// The system's folder chooser (IFileOpenDialog), for the commands of the Windows launcher.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/platform.h"

namespace volmar {

class WindowsFolderDialog : public FolderPicker {
 public:
  // Shown one at a time, over the editor's window when one is known; nullopt when cancelled
  // (or when the dialog cannot be shown at all).
  std::optional<std::string> pick_folder(const std::string& title) override;

  // The process whose window the dialogs belong to (the browser showing the editor).
  void set_owner_process(DWORD process_id) { owner_process_ = process_id; }

 private:
  std::mutex showing_;
  std::atomic<DWORD> owner_process_ = 0;
};

}  // namespace volmar
