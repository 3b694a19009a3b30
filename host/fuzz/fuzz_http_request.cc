// volmar-serve's request path, from the bytes on the socket through the library's parser, the
// bridge's checks and the request reader to the commands' decoders: each input is one
// connection to a live server. The seeds carry the server's Host and token, so mutations of
// them reach past the checks.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <variant>

#include "core/assets.h"
#include "core/command_table.h"
#include "core/commands.h"
#include "platform/linux/linux_platform.h"
#include "serve/http_bridge.h"

namespace {

// What the seeds say in Host and X-Volmar-Token; the socket itself listens on any free port.
constexpr int kNamedPort = 43210;
constexpr std::uint32_t kClientAddress = 0x7f000002;  // 127.0.0.2
constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr const char* kCommands[] = {"save_project",   "load_project",   "list_projects",
                                     "project_exists", "delete_project", "compile_project",
                                     "build_events",   "cancel_build",   "check_shaders",
                                     "launch_app",     "open_directory", "pick_output_folder"};

struct Server {
  volmar::LinuxPlatform platform;
  volmar::CommandTable commands;
  // The same names and decoders; the bodies are not run, as they would write, build and launch.
  volmar::CommandTable decode_only;
  volmar::AssetTable assets{{}};
  std::string token = kToken;
  httplib::Server http;
  int port = 0;

  Server() {
    volmar::register_commands(commands, platform, nullptr);
    for (const char* name : kCommands) {
      decode_only.add(name, [this, name](const volmar::Json& args) -> volmar::PreparedCall {
        auto prepared = commands.prepare(name, args);
        if (auto* message = std::get_if<std::string>(&prepared)) {
          return [message = *message] { return volmar::Outcome::failure(message); };
        }
        return [] { return volmar::Outcome::success(nullptr); };
      });
    }
    volmar::configure_http_server(http);
    port = http.bind_to_any_port("127.0.0.1");
    if (port <= 0) std::abort();
    volmar::install_http_bridge(http, kNamedPort, decode_only, assets, token);
    std::thread([this] { http.listen_after_bind(); }).detach();
    while (!http.is_running()) std::this_thread::yield();
  }
};

// A connection to the server from a loopback address of its own: each closed connection's
// port waits out TIME_WAIT there, not on 127.0.0.1, where the tests' servers ask for fixed
// ports. The port is picked at connect, where the kernel may reuse ports in TIME_WAIT.
int connect_to(int port) {
  sockaddr_in source{};
  source.sin_family = AF_INET;
  source.sin_addr.s_addr = htonl(kClientAddress);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int yes = 1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    setsockopt(client, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
    if (bind(client, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
        connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      return client;
    }
    std::perror("fuzz_http_request: connect");  // the machine's trouble, not the server's
    close(client);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Server* server = new Server;
  const int client = connect_to(server->port);
  // The input, then the end of the request side: the server answers what it got and closes.
  for (std::size_t sent = 0; sent < size;) {
    const ssize_t count = send(client, data + sent, size - sent, MSG_NOSIGNAL);
    if (count <= 0) break;
    sent += static_cast<std::size_t>(count);
  }
  shutdown(client, SHUT_WR);
  char answer[4096];
  while (recv(client, answer, sizeof answer, 0) > 0) {
  }
  close(client);
  return 0;
}
