// volmar-serve: browser mode. Serves the editor and the command bridge on 127.0.0.1 and prints
// the address to open, with this launch's token, as the first line of standard output.

#include <sys/random.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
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
#include "platform/linux/linux_platform.h"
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

// 32 bytes from the kernel's CSPRNG, as hex.
std::optional<std::string> random_token() {
  unsigned char bytes[32];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return std::nullopt;
  std::string token;
  for (unsigned char byte : bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

}  // namespace

int main(int argc, char** argv) {
  const auto requested_port = parse_port(argc, argv);
  if (!requested_port) {
    std::cerr << kUsage;
    return 2;
  }
  const auto token = random_token();
  if (!token) {
    std::cerr << "volmar-serve: cannot draw a random token: " << std::strerror(errno) << "\n";
    return 1;
  }

  // Termination is taken by a waiting thread, so the server stops between requests.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  volmar::LinuxPlatform platform;
  volmar::remove_abandoned_saves(platform);
  volmar::CommandTable table;
  volmar::register_commands(table, platform, nullptr);
  const auto preview = volmar::make_shader_preview(platform);
  volmar::register_preview_command(table, *preview);
  const volmar::AssetTable assets(volmar::embedded_files());

  httplib::Server server;
  volmar::configure_http_server(server);
  // The library listens with a backlog of 5, which stalls a burst of connections for a second;
  // listening again on the same socket raises it.
  int listening = -1;
  server.set_socket_options([&listening](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = socket;
  });
  const int port = *requested_port == 0
                       ? server.bind_to_any_port("127.0.0.1")
                       : (server.bind_to_port("127.0.0.1", *requested_port) ? *requested_port : -1);
  if (port <= 0) {
    std::cerr << "volmar-serve: cannot listen on 127.0.0.1:" << *requested_port << "\n";
    return 1;
  }
  listen(listening, SOMAXCONN);
  volmar::install_http_bridge(server, port, table, assets, *token);

  std::cout << "http://127.0.0.1:" << port << "/#token=" << *token << std::endl;

  std::atomic<bool> ended = false;
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    // A stop asked for before the server runs would be lost: it ignores stop() until then.
    while (!ended && !server.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
  });
  const bool served = server.listen_after_bind();
  ended = true;
  if (!served) std::cerr << "volmar-serve: the server stopped unexpectedly\n";
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the waiter when listen ended itself
  stopper.join();
  return served ? 0 : 1;
}
