// Whether a browser-mode client has hung up on a request still being handled, so a command
// waiting its turn (a preview) can give its place to one whose answer is awaited.
#pragma once

#include <httplib.h>

#include "core/caller_gone.h"

namespace volmar {

// Asks the request's own connection, which stays open until its answer is sent: valid while
// the request is being handled.
CallerGone client_hung_up(const httplib::Request& request);

}  // namespace volmar
