// The page's alert, confirm and prompt shown as the window's own dark modal dialogs, titled with
// the product's name instead of the page's address.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace volmar {

// Main thread: from now on `view`'s script dialogs open in front of `parent`.
void show_script_dialogs_in(WebKitWebView* view, GtkWindow* parent);

}  // namespace volmar
