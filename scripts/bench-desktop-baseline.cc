// The yardstick of scripts/bench-desktop.sh: a bare WebKitGTK window set up as volmar's is (own
// data and cache folders, document-viewer cache model, no hardware acceleration, no page cache,
// a page served from a custom scheme, a script message handler with replies) whose one-line page
// makes one bridge call. With VOLMAR_TRACE set it prints "baseline: bridge at <ms since epoch>"
// when the call arrives, as volmar prints its own first call, and marks the same steps of
// start-up as volmar does ("baseline: step <name> at <ms>").

#include <cstdio>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/start_trace.h"

namespace {

constexpr const char* kPage =
    "<!doctype html><script>webkit.messageHandlers.volmar.postMessage('{}')</script>";

void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, -1, nullptr);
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
  webkit_web_context_register_uri_scheme(context, "volmar", serve, nullptr, nullptr);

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
