// The web view that shows the editor: its own profile, the asset scheme, the bridge, and a
// navigation lock that keeps it on the page's origin.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "core/assets.h"
#include "shell/desktop_bridge.h"

namespace volmar {

struct PageSource {
  std::string uri;     // what the view loads first
  std::string origin;  // the only origin it may show
};

// Creates the view and starts loading `page` at once. `assets` and `page` must outlive the view.
WebKitWebView* create_web_view(const AssetTable& assets, DesktopBridge& bridge,
                               const PageSource& page, bool trace);

}  // namespace volmar
