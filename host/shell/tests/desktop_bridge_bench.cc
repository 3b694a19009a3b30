// Bridge round trips in the desktop window (a benchmark: it prints and never judges). The
// window is set up as volmar's own: the embedded editor in the web view, the desktop bridge,
// its workers and the command table. Once the editor has started, the page's own script posts
// list_projects messages one after another, each awaited before the next. WebKit's page clock
// ticks in whole milliseconds, so the times are taken here instead: the gap between two
// messages arriving is one whole round trip (message in, run, reply out, the page's next
// message in). Prints "desktop window (message to reply): median .. ms, p99 .. ms (N calls)".
// Usage: volmar_desktop_bridge_bench [CALLS]; needs a display (scripts/bench-bridge.sh runs it
// under Xvfb) and a folder of its own, where "Graphes" is created.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "core/assets.h"
#include "core/commands.h"
#include "platform/linux/linux_platform.h"
#include "shell/asset_scheme.h"
#include "shell/desktop_bridge.h"
#include "shell/folder_picker.h"
#include "shell/gobject_ptr.h"
#include "shell/web_view.h"
#include "shell/worker_pool.h"

namespace {

// The benchmark's message; the bridge ignores the extra key, which tells it from the editor's own.
constexpr const char* kMessage = R"({"cmd":"list_projects","args":{},"bench":true})";
constexpr int kWarmUp = 20;  // calls left out: the first ones warm the path

// Runs in the page as the body of an async function of `message` and `count`.
constexpr const char* kRoundTrips = R"(
  const bridge = window.webkit.messageHandlers.volmar;
  for (let i = 0; i < count; i++) await bridge.postMessage(message);
)";

struct Bench {
  int calls = 500;
  bool started = false;
  int status = 1;
  std::vector<gint64> arrivals;  // microseconds, monotonic
};

// Runs as each message reaches the UI process, before the bridge's handler.
gboolean on_arrival(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
  auto& bench = *static_cast<Bench*>(data);
  const gint64 now = g_get_monotonic_time();
  auto* message = JSC_VALUE(g_value_get_object(&values[1]));
  if (jsc_value_is_string(message)) {
    volmar::GCharPtr text(jsc_value_to_string(message));
    if (std::string(text.get()) == kMessage) bench.arrivals.push_back(now);
  }
  return TRUE;  // stay hooked
}

void print_times(const std::vector<gint64>& arrivals) {
  std::vector<double> times;
  for (std::size_t i = kWarmUp + 1; i < arrivals.size(); ++i) {
    times.push_back(static_cast<double>(arrivals[i] - arrivals[i - 1]) / 1000.0);
  }
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) {
    return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))];
  };
  std::printf("desktop window (message to reply): median %.3f ms, p99 %.3f ms (%zu calls)\n",
              at(0.5), at(0.99), times.size());
}

void on_measured(GObject* view, GAsyncResult* result, gpointer data) {
  auto& bench = *static_cast<Bench*>(data);
  GError* error = nullptr;
  volmar::GObjectPtr<JSCValue> value(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
  if (value) {
    print_times(bench.arrivals);
    bench.status = 0;
  } else {
    std::fprintf(stderr, "desktop bridge bench: %s\n", error ? error->message : "no answer");
    g_clear_error(&error);
  }
  gtk_main_quit();
}

// The editor names the page once its start-up is done; the round trips begin then.
void on_title(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto& bench = *static_cast<Bench*>(data);
  const char* title = webkit_web_view_get_title(view);
  if (bench.started || !title || std::string(title) != "Untitled — Volmar") return;
  bench.started = true;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "message", "s", kMessage);
  // One more than measured: the last gap ends with the last message's arrival.
  g_variant_dict_insert(&arguments, "count", "i", kWarmUp + bench.calls + 1);
  webkit_web_view_call_async_javascript_function(view, kRoundTrips, -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr,
                                                 nullptr, &on_measured, &bench);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "desktop bridge bench: cannot open display\n");
    return 1;
  }
  const int calls = argc > 1 ? std::atoi(argv[1]) : 500;

  volmar::LinuxPlatform platform;
  volmar::GtkFolderPicker picker;
  volmar::CommandTable table;
  volmar::register_commands(table, platform, &picker);
  const volmar::AssetTable assets(volmar::embedded_files());
  volmar::WorkerPool pool(4);  // as many as the window's
  volmar::DesktopBridge bridge(table, picker, pool, volmar::kAppOrigin, false);
  const volmar::PageSource page{std::string(volmar::kAppOrigin) + "/", volmar::kAppOrigin};
  WebKitWebView* view = volmar::create_web_view(assets, bridge, page, false);

  Bench bench;
  bench.calls = calls > 0 ? calls : 500;
  g_signal_add_emission_hook(
      g_signal_lookup("script-message-with-reply-received", WEBKIT_TYPE_USER_CONTENT_MANAGER),
      g_quark_from_static_string("volmar"), &on_arrival, &bench, nullptr);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), &bench);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  picker.set_parent(GTK_WINDOW(window));
  gtk_widget_show_all(window);
  gtk_main();

  gtk_widget_destroy(window);
  picker.settle_all();
  pool.join();
  return bench.status;
}
