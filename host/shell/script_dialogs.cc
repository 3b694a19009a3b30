/*
 * Replaces WebKit's script dialogs with GTK ones that are answered asynchronously. For each
 * "script-dialog" signal, on_script_dialog takes a reference to the request, builds the dialog and
 * returns at once. The request, the message and any entry field travel in a heap-allocated
 * OpenDialog to on_response, which writes the user's answer into the request, closes it and frees
 * everything. Copy is the one response that leaves all of this in place.
 */
#include "shell/script_dialogs.h"

#include <string>
#include <string_view>

namespace volmar {
namespace {

constexpr char kTitle[] = "Volmar";
// GTK's predefined response codes are negative, so a positive one cannot clash with them.
constexpr int kCopyResponse = 1;
constexpr int kMaxTextHeight = 360;

// Build output (a failed compilation) comes as many lines: it reads best in monospace.
bool looks_like_build_output(std::string_view message) {
  // Counting starts at one, so three line breaks make four lines and count as build output, while
  // two do not. A trailing line break counts as well.
  int lines = 1;
  for (char c : message) lines += c == '\n';
  return lines > 3 || message.starts_with("Compilation failed:");
}

struct OpenDialog {
  WebKitScriptDialog* request;  // referenced until the user answers
  GtkWidget* entry = nullptr;   // prompts only
  std::string message;
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  if (response == kCopyResponse) {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), open->message.c_str(), -1);
    return;  // the dialog stays open
  }
  // Escape and closing the window arrive as other codes than OK, so they count as a refusal, just
  // like Cancel.
  const bool accepted = response == GTK_RESPONSE_OK;
  switch (webkit_script_dialog_get_dialog_type(open->request)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(open->request, accepted);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Without a text the prompt answers null, as a cancelled one does.
      if (accepted)
        webkit_script_dialog_prompt_set_text(open->request,
                                             gtk_entry_get_text(GTK_ENTRY(open->entry)));
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
  }
  // The answer has to be set before this call, which ends the request and lets the page's script
  // go on. The reference taken in on_script_dialog is dropped only afterwards.
  webkit_script_dialog_close(open->request);
  webkit_script_dialog_unref(open->request);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  delete open;
}

GtkWidget* message_view(const std::string& message) {
  GtkWidget* text = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(text), FALSE);
  gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(text), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text), GTK_WRAP_WORD_CHAR);
  gtk_text_view_set_monospace(GTK_TEXT_VIEW(text), looks_like_build_output(message));
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(text), 8);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(text), 8);
  gtk_text_view_set_top_margin(GTK_TEXT_VIEW(text), 8);
  gtk_text_view_set_bottom_margin(GTK_TEXT_VIEW(text), 8);
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(text)), message.c_str(), -1);

  // Short texts take the height they need; long ones scroll.
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  // No sideways scrolling: long lines wrap to the width set below, and only the height can
  // overflow.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
  gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller), kMaxTextHeight);
  const bool build_output = looks_like_build_output(message);
  // The width is fixed at 640 or 420 pixels; -1 leaves the height to the content limits. Build
  // output gets 360 as both minimum and maximum, so even four lines fill that height, while other
  // texts may be shorter.
  gtk_widget_set_size_request(scroller, build_output ? 640 : 420, -1);
  // Natural height is not worked out for wrapped text: a long text is given room to scroll in.
  if (build_output)
    gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scroller), kMaxTextHeight);
  gtk_container_add(GTK_CONTAINER(scroller), text);
  return scroller;
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* request, gpointer parent) {
  // The window's dialogs follow the page's dark look.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  // The message is copied because the Copy button and the text view use it as a std::string after
  // this handler has moved on. The OpenDialog belongs to on_response once the signal is connected.
  auto* open = new OpenDialog{webkit_script_dialog_ref(request), nullptr,
                              webkit_script_dialog_get_message(request)};
  const auto type = webkit_script_dialog_get_dialog_type(request);

  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), kTitle);
  gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(parent));
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_container_set_border_width(GTK_CONTAINER(dialog), 8);

  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_box_set_spacing(GTK_BOX(content), 8);
  gtk_box_pack_start(GTK_BOX(content), message_view(open->message), TRUE, TRUE, 0);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    open->entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(open->entry),
                       webkit_script_dialog_prompt_get_default_text(request));
    // Enter in the field triggers the default button, which is OK for a prompt, so the typed text
    // is sent.
    gtk_entry_set_activates_default(GTK_ENTRY(open->entry), TRUE);
    gtk_box_pack_start(GTK_BOX(content), open->entry, FALSE, FALSE, 0);
  }

  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Copy", kCopyResponse);
  // An alert has nothing to decide, so it gets no Cancel button.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  // A question's default is the answer that changes nothing: Enter must never discard work.
  const bool question =
      type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                  question ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);

  g_signal_connect(dialog, "response", G_CALLBACK(on_response), open);
  gtk_widget_show_all(dialog);
  // Focus goes to the field once it is visible, so the user can type straight away.
  if (open->entry) gtk_widget_grab_focus(open->entry);
  return TRUE;  // handled: WebKit shows nothing of its own
}

}  // namespace

// The parent is passed as a plain pointer without a reference, so the window must exist for as
// long as the view can raise dialogs.
void show_script_dialogs_in(WebKitWebView* view, GtkWindow* parent) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), parent);
}

}  // namespace volmar
