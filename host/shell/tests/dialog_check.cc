// Shows a page that asks confirm() in a web view whose script dialogs are the window's own, and
// exits with the answer: 0 when the page heard "no" (the dialog was cancelled), 1 otherwise.
// The desktop smoke test runs it under Xvfb, finds the dialog titled "Volmar" and cancels it.

#include <cstdio>
#include <cstring>

#include "shell/script_dialogs.h"

namespace {

constexpr char kPage[] =
    "<!doctype html><title>asking</title><body style='background:#0a0a0a'><script>"
    "setTimeout(() => { document.title = confirm('Replace the saved project?\\n'"
    " + 'error[E0425]: cannot find value `x` in this scope\\n'.repeat(40)) ? 'yes' : 'no'; }, 200);"
    "</script>";

void on_title(WebKitWebView* view, GParamSpec*, gpointer status) {
  const char* title = webkit_web_view_get_title(view);
  if (!title || std::strcmp(title, "asking") == 0 || title[0] == '\0') return;
  *static_cast<int*>(status) = std::strcmp(title, "no") == 0 ? 0 : 1;
  std::printf("dialog check: the page heard %s\n", title);
  gtk_main_quit();
}

}  // namespace

int main() {
  g_set_prgname("volmar-dialog-check");
  if (!gtk_init_check(nullptr, nullptr)) return 2;
  int status = 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 700);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  volmar::show_script_dialogs_in(WEBKIT_WEB_VIEW(view), GTK_WINDOW(window));
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), &status);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return status;
}
