// What the page may load, sent with every page file by both hosts: only the app's own origin.
// Inline styles stay allowed because the editor positions its overlays through style attributes.
#pragma once

namespace volmar {

inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'";

}  // namespace volmar
