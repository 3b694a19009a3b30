// Browser mode's HTTP face: the embedded page (GET) and the command bridge
// (POST /bridge/<command>), reachable only from this machine and only with the launch token.
#pragma once

#include <string>

#include <httplib.h>

#include "core/assets.h"
#include "core/command_table.h"

namespace volmar {

// Settings that must be in place before `server` binds its socket: replies leave at once
// (no Nagle delay), slow clients hold a thread of their own, idle ones are let go.
void configure_http_server(httplib::Server& server);

// Installs the routes and checks on `server`, which must be bound to 127.0.0.1:`port`.
// `table`, `assets` and `token` must outlive the server.
void install_http_bridge(httplib::Server& server, int port, const CommandTable& table,
                         const AssetTable& assets, const std::string& token);

}  // namespace volmar
