// Whether the one who made a call has gone and will never read its answer: a browser-mode
// client that hung up. The desktop window's callers never leave.
#pragma once

#include <functional>

namespace volmar {

// Safe to ask from any thread while the call is being handled.
using CallerGone = std::function<bool()>;

}  // namespace volmar
