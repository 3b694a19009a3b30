// volmar-serve: browser mode. Serves the editor and the command bridge on 127.0.0.1 and prints
// the address to open, with this launch's token, as the first line of standard output.

#include <atomic>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/assets.h"
#include "core/command_table.h"
#include "core/commands.h"
#include "core/preview_command.h"
#include "core/storage.h"
#include "platform/native_platform.h"
#include "platform/process_control.h"
#include "preview/make_preview.h"
#include "serve/http_bridge.h"

namespace {

constexpr const char* kUsage = "usage: volmar-serve [--port N]\n";

// 0 means "any free port"; nullopt when the command line is not `[--port N]`.
std::optional<int> parse_port(int argc, char** argv) {
  if (argc == 1) return 0;
  if (argc != 3 || std::string_view(argv[1]) != "--port") return std::nullopt;
  const std::string text = argv[2];
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  const int port = std::stoi(text);
  return port >= 1 && port <= 65535 ? std::optional(port) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const auto requested_port = parse_port(argc, argv);
  if (!requested_port) {
    std::cerr << kUsage;
    return 2;
  }
  const auto token = volmar::random_hex(32);
  if (!token) {
    std::cerr << "volmar-serve: cannot draw a random token\n";
    return 1;
  }

  httplib::Server server;
  // Ctrl+C and termination stop the server between requests. A stop asked for before the
  // server runs would be lost: it ignores stop() until then.
  std::atomic<bool> ended = false;
  const volmar::StopRequests stop_requests([&] {
    while (!ended && !server.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
  });

  volmar::NativePlatform platform;
  volmar::remove_abandoned_saves(platform);
  volmar::CommandTable table;
  volmar::register_commands(table, platform, nullptr);
  const auto preview = volmar::make_shader_preview(platform);
  volmar::register_preview_command(table, *preview);
  const volmar::AssetTable assets(volmar::embedded_files());

  volmar::configure_http_server(server);
#ifndef _WIN32
  // The library listens with a backlog of 5, which stalls a burst of connections for a second;
  // listening again on the same socket raises it. (Windows keeps the first backlog, and its
  // SO_REUSEADDR would let another program take the port.)
  int listening = -1;
  server.set_socket_options([&listening](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = socket;
  });
#endif
  const int port = *requested_port == 0
                       ? server.bind_to_any_port("127.0.0.1")
                       : (server.bind_to_port("127.0.0.1", *requested_port) ? *requested_port : -1);
  if (port <= 0) {
    std::cerr << "volmar-serve: cannot listen on 127.0.0.1:" << *requested_port << "\n";
    return 1;
  }
#ifndef _WIN32
  listen(listening, SOMAXCONN);
#endif
  volmar::install_http_bridge(server, port, table, assets, *token);

  std::cout << "http://127.0.0.1:" << port << "/#token=" << *token << std::endl;

  const bool served = server.listen_after_bind();
  ended = true;
  if (!served) std::cerr << "volmar-serve: the server stopped unexpectedly\n";
  return served ? 0 : 1;
}
