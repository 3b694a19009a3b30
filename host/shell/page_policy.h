// What the page may load, sent with every page file by both hosts: only the app's own origin.
// Inline styles stay allowed because the editor positions its overlays through style attributes.
#pragma once

namespace volmar {

// The page carries the same policy in a meta tag (editor/index.html), less frame-ancestors,
// which browsers ignore there; the page tests compare the two.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

}  // namespace volmar
