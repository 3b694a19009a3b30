#include "shell/close_guard.h"

#include <cstdio>

#include "shell/gobject_ptr.h"

namespace volmar {
namespace {

// The page's answer: true to close. A page without the hook (still loading) has nothing to lose.
constexpr const char* kAskThePage =
    "return window.volmarCloseRequest ? window.volmarCloseRequest() : true;";

}  // namespace

void CloseGuard::attach(GtkWindow* window, WebKitWebView* view) {
  window_ = window;
  view_ = view;
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
}

gboolean CloseGuard::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& guard = *static_cast<CloseGuard*>(data);
  if (guard.may_close_) return FALSE;
  // A second close while the page is asking waits for the first answer.
  if (!guard.asking_) {
    guard.asking_ = true;
    if (guard.trace_) std::fprintf(stderr, "volmar: close asked\n");
    webkit_web_view_call_async_javascript_function(guard.view_, kAskThePage, -1, nullptr, nullptr,
                                                   nullptr, nullptr, on_answer, &guard);
  }
  return TRUE;
}

void CloseGuard::on_answer(GObject* view, GAsyncResult* result, gpointer data) {
  auto& guard = *static_cast<CloseGuard*>(data);
  guard.asking_ = false;
  GError* error = nullptr;
  GObjectPtr<JSCValue> answer(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
  // A page that fails to answer must not hold the window open for good.
  const bool yes =
      !answer || !jsc_value_is_boolean(answer.get()) || jsc_value_to_boolean(answer.get());
  if (guard.trace_) {
    std::fprintf(stderr, "volmar: close answered %s%s%s\n", yes ? "yes" : "no", error ? ": " : "",
                 error ? error->message : "");
  }
  g_clear_error(&error);
  if (!yes) return;
  guard.may_close_ = true;
  gtk_window_close(guard.window_);
}

}  // namespace volmar
