#include "shell/web_view.h"

#include <cstdio>
#include <memory>

#include "shell/asset_scheme.h"
#include "shell/gobject_ptr.h"
#include "shell/origin.h"

namespace volmar {
namespace {

// localStorage and the rest of the page's data live in the user's data and cache folders,
// so they survive restarts.
GObjectPtr<WebKitWebContext> create_context(const AssetTable& assets) {
  GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), "volmar", nullptr));
  GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), "volmar", nullptr));
  GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr));
  GObjectPtr<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(data.get()));
  // One local page: no page cache, and no memory kept for pages that will never come.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(context.get(), assets);
  return context;
}

GObjectPtr<WebKitSettings> create_settings(bool trace) {
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  // The editor draws on 2D canvases; compositing on the GPU costs far more memory than it saves.
  webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_page_cache(settings.get(), FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), trace);
#ifdef VOLMAR_DEV_MODE
  webkit_settings_set_enable_developer_extras(settings.get(), TRUE);
#endif
  return settings;
}

gboolean keep_on_origin(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer page) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (origin_of(uri) == static_cast<const PageSource*>(page)->origin) return FALSE;
  }
  webkit_policy_decision_ignore(decision);  // other origins and every new window
  return TRUE;
}

GtkWidget* refuse_new_window(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Trace mode says when the page has handled each click, key and resize and drawn the frame that
// shows it (two animation frames later), so a script driving the window waits for the page
// instead of for a time that a loaded machine can stretch. Capturing on the window sees every
// event, even one the page stops.
constexpr const char* kTraceInput =
    "for (const type of ['mouseup', 'keyup', 'resize'])"
    " addEventListener(type, () => requestAnimationFrame(() => requestAnimationFrame(() =>"
    " setTimeout(() => console.info(type === 'resize'"
    " ? `Handled resize ${innerWidth}x${innerHeight}` : `Handled ${type}`)))), true);";

// Trace mode shows each question the page asks; the dialog itself is left to whoever shows it.
gboolean trace_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  std::fprintf(stderr, "volmar: dialog %s\n", webkit_script_dialog_get_message(dialog));
  return FALSE;
}

}  // namespace

WebKitWebView* create_web_view(const AssetTable& assets, DesktopBridge& bridge,
                               const PageSource& page, bool trace) {
  auto context = create_context(assets);
  auto settings = create_settings(trace);
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "settings",
                                   settings.get(), "user-content-manager", content.get(), nullptr));
  bridge.attach(content.get(), view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(keep_on_origin),
                   const_cast<PageSource*>(&page));
  g_signal_connect(view, "create", G_CALLBACK(refuse_new_window), nullptr);
  if (trace) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(trace_dialog), nullptr);
    std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
        webkit_user_script_new(kTraceInput, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
        webkit_user_script_unref);
    webkit_user_content_manager_add_script(content.get(), script.get());
  }
  webkit_web_view_load_uri(view, page.uri.c_str());
  return view;
}

}  // namespace volmar
