// The editor and its command bridge served on 127.0.0.1 with a fresh launch token: the whole
// of volmar-serve, and the server inside the Windows launcher.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <httplib.h>

#include "core/assets.h"
#include "core/command_table.h"
#include "core/preview.h"
#include "platform/platform.h"

namespace volmar {

class EditorServer {
 public:
  // Builds nothing that starts a thread, so it can come before the stop handler.
  EditorServer();

  // Draws the token, registers the commands (`picker` may be null: no native dialog; else the
  // page's folder request is the command "pick_folder" {title}) and binds
  // 127.0.0.1:`port` (0: any free port; with `any_port_if_taken`, a taken port falls back to
  // any). Answers what went wrong.
  std::optional<std::string> open(const Platform& platform, FolderPicker* picker, int port,
                                  bool any_port_if_taken);

  int port() const { return port_; }

  // The address to open: the page takes the token (and whether dialogs are native) from it.
  std::string url() const;

  // Answers requests until stop(); false when the server failed.
  bool serve();

  // From any thread, at any time after open(): a stop before serve() runs is kept and ends
  // serve() at once (the library ignores stop() until it is listening).
  void stop();

 private:
  httplib::Server server_;
  std::atomic<bool> ended_ = false;
  CommandTable table_;
  std::unique_ptr<ShaderPreview> preview_;
  AssetTable assets_;
  std::string token_;
  int port_ = 0;
  bool native_dialogs_ = false;
};

}  // namespace volmar
