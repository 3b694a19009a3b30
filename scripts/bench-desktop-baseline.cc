// The yardstick of scripts/bench-desktop.sh: a bare WebKitGTK window set up as volmar's is (own
// data and cache folders, document-viewer cache model, no hardware acceleration, no page cache,
// a page served from a custom scheme, a script message handler with replies) whose one-line page
// makes one bridge call. With VOLMAR_TRACE set it prints "baseline: bridge at <ms since epoch>"
// when the call arrives, as volmar prints its own first call, and marks the same steps of
// start-up as volmar does ("baseline: step <name> at <ms>").
// With --canvas its page is instead one canvas over the whole window, the floor of what a frame
// of the graph's canvas can cost in this engine: a move with the middle button held pans it by
// copying it onto itself and filling the strips that came into view, a move with the left one
// draws one small square at the pointer.

#include <cstdio>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/start_trace.h"

namespace {

constexpr const char* kPage =
    "<!doctype html><script>webkit.messageHandlers.volmar.postMessage('{}')</script>";

constexpr const char* kCanvasPage = R"(<!doctype html>
<body style="margin: 0; overflow: hidden; background: #0a0a0a">
<canvas></canvas>
<script>
  const canvas = document.querySelector("canvas");
  const ctx = canvas.getContext("2d");
  canvas.width = innerWidth;
  canvas.height = innerHeight;
  for (let y = 0; y < canvas.height; y += 40)
    for (let x = 0; x < canvas.width; x += 60) {
      ctx.fillStyle = `hsl(${(x * 7 + y * 3) % 360}, 50%, 40%)`;
      ctx.fillRect(x, y, 50, 30);
    }
  let last = null;
  addEventListener("mousedown", (event) => (last = [event.clientX, event.clientY]));
  addEventListener("mouseup", () => (last = null));
  addEventListener("mousemove", (event) => {
    if (!last) return;
    const [dx, dy] = [event.clientX - last[0], event.clientY - last[1]];
    last = [event.clientX, event.clientY];
    if (event.buttons & 4) {
      ctx.drawImage(canvas, dx, dy);
      ctx.fillStyle = "#123";
      ctx.fillRect(dx > 0 ? 0 : canvas.width + dx, 0, Math.abs(dx), canvas.height);
      ctx.fillRect(0, dy > 0 ? 0 : canvas.height + dy, canvas.width, Math.abs(dy));
    } else {
      ctx.fillStyle = `hsl(${event.clientX % 360}, 60%, 50%)`;
      ctx.fillRect(event.clientX - 20, event.clientY - 20, 40, 40);
    }
  });
  webkit.messageHandlers.volmar.postMessage("{}");
</script>)";

void serve(WebKitURISchemeRequest* request, gpointer page) {
  GInputStream* stream =
      g_memory_input_stream_new_from_data(static_cast<const char*>(page), -1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, -1, "text/html");
  g_object_unref(stream);
}

void step(const char* name) {
  if (g_getenv("VOLMAR_TRACE")) volmar::trace_step("baseline", name);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) {
  if (g_getenv("VOLMAR_TRACE"))
    std::fprintf(stderr, "baseline: bridge at %lld\n", volmar::epoch_ms());
  JSCValue* answer = jsc_value_new_null(jsc_value_get_context(message));
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  g_set_prgname("baseline");
  gtk_init(&argc, &argv);
  step("display-open");
  gchar* data_dir = g_build_filename(g_get_user_data_dir(), "baseline", nullptr);
  gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), "baseline", nullptr);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "volmar");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "volmar");
  const bool canvas = argc > 1 && g_strcmp0(argv[1], "--canvas") == 0;
  webkit_web_context_register_uri_scheme(context, "volmar", serve,
                                         const_cast<char*>(canvas ? kCanvasPage : kPage), nullptr);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::volmar", G_CALLBACK(on_message),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "volmar",
                                                                         nullptr);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                              "user-content-manager", content, nullptr));
  if (g_getenv("VOLMAR_TRACE"))
    g_signal_connect(view, "load-changed", G_CALLBACK(volmar::trace_load),
                     const_cast<char*>("baseline"));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "volmar://localhost/");
  step("view-created");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "volmar");
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  step("window-shown");
  gtk_main();
  g_free(data_dir);
  g_free(cache_dir);
  return 0;
}
