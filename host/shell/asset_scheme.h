// Serves the embedded front end to the web view as volmar://localhost/<path>.
#pragma once

#include <webkit2/webkit2.h>

#include "core/assets.h"

namespace volmar {

inline constexpr const char* kAppScheme = "volmar";
inline constexpr const char* kAppOrigin = "volmar://localhost";

// `assets` must outlive `context`.
void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets);

}  // namespace volmar
