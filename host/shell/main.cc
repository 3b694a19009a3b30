// volmar: the desktop application. One window whose whole content is a web view showing the
// editor, served from inside this executable, with the command bridge behind it.

#include <cstdio>
#include <string>
#include <utility>

#include <gtk/gtk.h>

#include "core/assets.h"
#include "core/command_table.h"
#include "core/commands.h"
#include "core/paths.h"
#include "core/preview_command.h"
#include "core/storage.h"
#include "platform/linux/linux_platform.h"
#include "preview/make_preview.h"
#include "shell/asset_scheme.h"
#include "shell/close_guard.h"
#include "shell/desktop_bridge.h"
#include "shell/folder_picker.h"
#include "shell/gobject_ptr.h"
#include "shell/origin.h"
#include "shell/script_dialogs.h"
#include "shell/start_trace.h"
#include "shell/web_view.h"
#include "shell/worker_pool.h"

namespace {

constexpr const char* kApplicationId = "com.nerath.Volmar";
constexpr int kWidth = 1440, kHeight = 900, kMinWidth = 1024, kMinHeight = 700;
constexpr unsigned kWorkers = 4;

struct Shell {
  WebKitWebView* view;  // owned here until the window takes it
  volmar::GtkFolderPicker& picker;
  volmar::CloseGuard& close_guard;
  bool trace;
};

// Development builds may show a page from a local development server (hot reload) instead
// of the embedded one; release builds only ever show what they embed.
volmar::PageSource page_source() {
#ifdef VOLMAR_DEV_MODE
  if (const char* dev = g_getenv("VOLMAR_DEV_URL"); dev && *dev)
    return {dev, volmar::origin_of(dev)};
#endif
  return {std::string(volmar::kAppOrigin) + "/", volmar::kAppOrigin};
}

// The window shows the page's title once the page has one (and once the view is in a window).
void follow_page_title(WebKitWebView* view, GParamSpec*, gpointer trace) {
  const char* title = webkit_web_view_get_title(view);
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!title || !*title || !gtk_widget_is_toplevel(window)) return;
  gtk_window_set_title(GTK_WINDOW(window), title);
  if (trace) std::fprintf(stderr, "volmar: title %s\n", title);
}

// Trace mode counts launches in the page's own local storage, which shows that the profile
// (and with it the editor's local autosave) survives restarts.
void count_launches(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  constexpr const char* kCount =
      "(() => { const n = Number(localStorage.getItem('volmar_trace_launches') ?? 0) + 1;"
      " localStorage.setItem('volmar_trace_launches', String(n)); return n; })()";
  webkit_web_view_evaluate_javascript(
      view, kCount, -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        volmar::GObjectPtr<JSCValue> launches(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        if (launches)
          std::fprintf(stderr, "volmar: launch %d\n", jsc_value_to_int32(launches.get()));
      },
      nullptr);
}

void trace_step(bool trace, const char* step) {
  if (trace) volmar::trace_step("volmar", step);
}

void open_main_window(GtkApplication* app, gpointer data) {
  auto& shell = *static_cast<Shell*>(data);
  WebKitWebView* view = std::exchange(shell.view, nullptr);
  if (!view) {
    // Started once more: the one window comes to the front (its startup id came with the call).
    if (GtkWindow* window = gtk_application_get_active_window(app)) gtk_window_present(window);
    if (shell.trace) std::fprintf(stderr, "volmar: window brought to the front\n");
    return;
  }

  GtkWidget* window = gtk_application_window_new(app);
  gtk_widget_set_name(window, "main");
  gtk_window_set_title(GTK_WINDOW(window), "Volmar");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GdkGeometry limits{};
  limits.min_width = kMinWidth;
  limits.min_height = kMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  shell.picker.set_parent(GTK_WINDOW(window));
  volmar::show_script_dialogs_in(view, GTK_WINDOW(window));
  shell.close_guard.attach(GTK_WINDOW(window), view);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_object_unref(view);
  follow_page_title(view, nullptr, GINT_TO_POINTER(shell.trace));
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  trace_step(shell.trace, "window-shown");
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  g_set_prgname("volmar");
  g_set_application_name("Volmar");
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "volmar: running the application failed: cannot open display\n");
    return 1;
  }
  // The installed desktop entry and its icon are named after the application id.
  gtk_window_set_default_icon_name(kApplicationId);
  const bool trace = g_getenv("VOLMAR_TRACE") != nullptr;
  trace_step(trace, "display-open");

  // One Volmar per user session: its page keeps one autosave in the web view's storage, which
  // two windows would overwrite in turn. A second start hands over to the first, which shows its
  // window, and ends before it builds anything. Without a session bus GApplication cannot tell
  // and every start runs on its own.
  volmar::GObjectPtr<GtkApplication> app(
      gtk_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS));
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(app.get()), nullptr, &error)) {
    std::fprintf(stderr, "volmar: running the application failed: %s\n", error->message);
    g_clear_error(&error);
    return 1;
  }
  if (g_application_get_is_remote(G_APPLICATION(app.get()))) {
    g_application_activate(G_APPLICATION(app.get()));
    // The call is queued, not sent: without the flush it can be lost when this process ends.
    g_dbus_connection_flush_sync(g_application_get_dbus_connection(G_APPLICATION(app.get())),
                                 nullptr, nullptr);
    std::fprintf(stderr, "volmar: already running; its window is brought to the front\n");
    return 0;
  }
  const volmar::PageSource page = page_source();
  if (page.origin.empty()) {
    std::fprintf(stderr, "volmar: VOLMAR_DEV_URL is not an absolute address: %s\n",
                 page.uri.c_str());
    return 1;
  }

  volmar::LinuxPlatform platform;
  volmar::trace_projects_root(platform, "volmar");
  volmar::remove_abandoned_saves(platform);
  volmar::GtkFolderPicker picker;
  volmar::CommandTable table;
  volmar::register_commands(table, platform, &picker);
  const auto preview = volmar::make_shader_preview(platform);
  volmar::register_preview_command(table, *preview);
  const volmar::AssetTable assets(volmar::embedded_files());
  volmar::WorkerPool pool(kWorkers);
  volmar::DesktopBridge bridge(table, picker, pool, page.origin, trace);
  // The web process takes longest to start, so the page load begins before the application
  // runs and before the window exists.
  trace_step(trace, "commands-ready");
  WebKitWebView* view = volmar::create_web_view(assets, bridge, page, trace);
  trace_step(trace, "view-created");
  g_object_ref_sink(view);
  g_signal_connect(view, "notify::title", G_CALLBACK(follow_page_title), GINT_TO_POINTER(trace));
  if (trace) {
    g_signal_connect(view, "load-changed", G_CALLBACK(count_launches), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(volmar::trace_load),
                     const_cast<char*>("volmar"));
  }
  volmar::CloseGuard close_guard(trace);
  Shell shell{view, picker, close_guard, trace};

  g_signal_connect(app.get(), "activate", G_CALLBACK(open_main_window), &shell);
  // The tool takes no command-line options: only the program name is passed on.
  const int status = g_application_run(G_APPLICATION(app.get()), 1, argv);

  if (shell.view) g_object_unref(shell.view);  // never shown: the application did not activate
  // Closing the window ends the loop; a worker waiting on a dialog must be released first.
  picker.settle_all();
  pool.join();
  if (status != 0) std::fprintf(stderr, "volmar: running the application failed\n");
  return status;
}
