// The native folder chooser, asked for from worker threads and shown on the GTK main thread.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/platform.h"

namespace volmar {

class GtkFolderPicker : public FolderPicker {
 public:
  GtkFolderPicker() = default;
  GtkFolderPicker(const GtkFolderPicker&) = delete;
  GtkFolderPicker& operator=(const GtkFolderPicker&) = delete;

  // Main thread: the window the chooser stays in front of.
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  // Any thread: shows the chooser and calls `done` on the main thread with the chosen folder,
  // or nullopt when the user cancels or the app shuts down; holds no thread meanwhile.
  // Answers false, and never calls `done`, once the app has shut down.
  using Done = std::function<void(std::optional<std::string> folder)>;
  bool pick_folder_async(const std::string& title, Done done);

  // Worker thread: blocks until the user chooses or cancels (or the app shuts down).
  std::optional<std::string> pick_folder(const std::string& title) override;

  // Main thread, at shutdown: answers every open or queued request with "cancelled" and
  // refuses later ones, so no worker waits forever on a dialog that will never show.
  void settle_all();

 private:
  struct Request;
  static gboolean show(gpointer request);
  static void on_response(GtkNativeDialog* dialog, gint response, gpointer request);
  void settle(Request& request, std::optional<std::string> folder);

  GtkWindow* parent_ = nullptr;
  std::string last_folder_;  // main thread only; where the next chooser opens
  std::mutex mutex_;
  bool closed_ = false;
  std::vector<std::shared_ptr<Request>> pending_;
};

}  // namespace volmar
