// The desktop transport of the command bridge: the page posts JSON texts to the script message
// handler "volmar" and gets a JSON text back, or a rejection carrying the host's message.
// Messages are read, decoded and run on the worker pool; their answers come back to the main
// thread, where WebKit objects live. Folder dialogs hold no worker while they wait on the user.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <webkit2/webkit2.h>

#include "core/command_table.h"
#include "shell/folder_picker.h"
#include "shell/gobject_ptr.h"
#include "shell/worker_pool.h"

namespace volmar {

class DesktopBridge {
 public:
  // Messages are answered only while the view shows a page of `page_origin`.
  DesktopBridge(const CommandTable& table, GtkFolderPicker& picker, WorkerPool& pool,
                std::string page_origin, bool trace);
  DesktopBridge(const DesktopBridge&) = delete;
  DesktopBridge& operator=(const DesktopBridge&) = delete;

  // Registers the "volmar" handler; call before the view loads its page.
  void attach(WebKitUserContentManager* manager, WebKitWebView* view);

 private:
  struct ReplyUnref {
    void operator()(WebKitScriptMessageReply* reply) const {
      webkit_script_message_reply_unref(reply);
    }
  };
  struct PendingReply {
    GObjectPtr<JSCContext> context;
    std::unique_ptr<WebKitScriptMessageReply, ReplyUnref> reply;
  };
  struct Answer;

  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  // Main thread: keeps the reply and hands the message's text to a worker.
  void receive(JSCValue* message, WebKitScriptMessageReply* reply);
  // Worker: reads and runs the message; its answer (ok + JSON text, or the failure message)
  // goes back to the main thread for reply `id`.
  void serve(std::uint64_t id, const std::string& text);
  void answer_later(std::uint64_t id, Outcome outcome);
  static gboolean deliver(gpointer answer);
  // Main thread: settles reply `id`.
  void answer_now(std::uint64_t id, const Outcome& outcome);

  const CommandTable& table_;
  GtkFolderPicker& picker_;
  WorkerPool& pool_;
  const std::string page_origin_;
  const bool trace_;
  WebKitWebView* view_ = nullptr;
  std::unordered_map<std::uint64_t, PendingReply> pending_;  // main thread only
  std::uint64_t next_id_ = 0;
};

}  // namespace volmar
