// Browser mode's HTTP face: the embedded page (GET) and the command bridge
// (POST /bridge/<command>), reachable only from this machine and only with the launch token.
#pragma once

#include <string>

#include <httplib.h>

#include "core/assets.h"
#include "core/command_table.h"

namespace volmar {

// Largest request body accepted; a generated project with its shaders stays far below it.
inline constexpr std::size_t kMaxBridgeBody = 64 * 1024 * 1024;

// Installs the routes and checks on `server`, which must be bound to 127.0.0.1:`port`.
// `table`, `assets` and `token` must outlive the server.
void install_http_bridge(httplib::Server& server, int port, const CommandTable& table,
                         const AssetTable& assets, const std::string& token);

}  // namespace volmar
