/*
 * Turns a folder request from another thread into a native dialog on the GTK main thread and hands
 * the result to a callback. A request is listed in pending_, shown from an idle callback, and
 * finished by settle, either from the user's response or from settle_all at shutdown. The mutex
 * guards the list, closed_ and each settled flag; dialogs are handled on the main thread alone.
 * Shared pointers in the list, the idle source and the signal connection keep a request alive
 * between these steps.
 */
#include "shell/folder_picker.h"

#include <algorithm>
#include <utility>

#include "shell/gobject_ptr.h"

namespace volmar {

struct GtkFolderPicker::Request {
  GtkFolderPicker* picker;
  std::string title;
  Done done;                               // called once, on the main thread
  bool settled = false;                    // guarded by picker->mutex_
  GtkFileChooserNative* dialog = nullptr;  // main thread only
};

bool GtkFolderPicker::pick_folder_async(const std::string& title, Done done) {
  auto request = std::make_shared<Request>();
  request->picker = this;
  request->title = title;
  request->done = std::move(done);
  {
    // Checking closed_ and listing the request under one lock means settle_all either sees this
    // request or has already caused its refusal.
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    pending_.push_back(request);
  }
  g_idle_add_full(G_PRIORITY_DEFAULT, &GtkFolderPicker::show, new std::shared_ptr<Request>(request),
                  [](gpointer held) { delete static_cast<std::shared_ptr<Request>*>(held); });
  return true;
}

// Must not run on the main thread: get() would block the very loop that has to show the dialog.
std::optional<std::string> GtkFolderPicker::pick_folder(const std::string& title) {
  std::promise<std::optional<std::string>> answer;
  auto chosen = answer.get_future();
  const bool asked = pick_folder_async(
      title, [&answer](std::optional<std::string> folder) { answer.set_value(std::move(folder)); });
  // A refused request never calls its callback, so waiting on the future would not end.
  if (!asked) return std::nullopt;
  return chosen.get();
}

gboolean GtkFolderPicker::show(gpointer held) {
  auto& request = *static_cast<std::shared_ptr<Request>*>(held);
  GtkFolderPicker& picker = *request->picker;
  {
    std::lock_guard lock(picker.mutex_);
    // Shutdown may have settled the request while it was still queued; no dialog is opened then.
    if (request->settled) return G_SOURCE_REMOVE;
  }
  request->dialog =
      gtk_file_chooser_native_new(request->title.c_str(), picker.parent_,
                                  GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(request->dialog), TRUE);
  // The last folder chosen, else the home folder: never the empty "Recent" page.
  const std::string& start = picker.last_folder_.empty() ? g_get_home_dir() : picker.last_folder_;
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(request->dialog), start.c_str());
  g_signal_connect_data(
      request->dialog, "response", G_CALLBACK(&GtkFolderPicker::on_response),
      new std::shared_ptr<Request>(request),
      [](gpointer held, GClosure*) { delete static_cast<std::shared_ptr<Request>*>(held); },
      GConnectFlags{});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(request->dialog));
  return G_SOURCE_REMOVE;
}

void GtkFolderPicker::on_response(GtkNativeDialog* dialog, gint response, gpointer held) {
  auto request = *static_cast<std::shared_ptr<Request>*>(held);    // outlives the dialog below
  if (request->dialog != GTK_FILE_CHOOSER_NATIVE(dialog)) return;  // torn down by settle_all
  GObjectPtr<GtkFileChooserNative> owned(std::exchange(request->dialog, nullptr));
  std::optional<std::string> folder;
  // Escape and closing the chooser answer other codes than CANCEL: all of them mean "no folder".
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    // Only an accepted folder is remembered; cancelling leaves the next chooser's starting place
    // unchanged.
    if (path) folder = request->picker->last_folder_ = path.get();
  }
  request->picker->settle(*request, std::move(folder));
}

void GtkFolderPicker::settle(Request& request, std::optional<std::string> folder) {
  {
    std::lock_guard lock(mutex_);
    if (request.settled) return;
    request.settled = true;
    std::erase_if(pending_, [&](const auto& held) { return held.get() == &request; });
  }
  // Called after the lock is released, so the callback may ask for another folder without
  // deadlocking on mutex_.
  request.done(std::move(folder));
}

void GtkFolderPicker::settle_all() {
  std::vector<std::shared_ptr<Request>> open;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // A copy, because settle removes entries from pending_ and takes the same lock.
    open = pending_;
  }
  for (auto& request : open) {
    settle(*request, std::nullopt);
    // Null for a request whose dialog was not shown. Clearing the field first makes on_response
    // ignore a late response.
    GObjectPtr<GtkFileChooserNative> dialog(std::exchange(request->dialog, nullptr));
    if (dialog) gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog.get()));
  }
}

}  // namespace volmar
