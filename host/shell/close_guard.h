// Closing the window is the page's decision: it knows whether any slate has unsaved changes and
// asks the user. The window closes when the page says yes, or when the page cannot answer.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace volmar {

class CloseGuard {
 public:
  explicit CloseGuard(bool trace) : trace_(trace) {}
  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;

  // Takes over the close requests of `window`, which shows `view`. Both must outlive the guard's
  // use, which lasts as long as the window.
  void attach(GtkWindow* window, WebKitWebView* view);

 private:
  static gboolean on_delete(GtkWidget* window, GdkEvent* event, gpointer guard);
  static void on_answer(GObject* view, GAsyncResult* result, gpointer guard);

  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool trace_;
  bool asking_ = false;
  bool may_close_ = false;
};

}  // namespace volmar
