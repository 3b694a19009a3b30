// volmar-serve: browser mode. Serves the editor and the command bridge on 127.0.0.1 and prints
// the address to open, with this launch's token, as the first line of standard output.

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "core/paths.h"
#include "platform/native_platform.h"
#include "platform/process_control.h"
#include "serve/editor_server.h"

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
  volmar::EditorServer server;
  // Ctrl+C and termination stop the server between requests.
  const volmar::StopRequests stop_requests([&] { server.stop(); });

  volmar::NativePlatform platform;
  volmar::trace_projects_root(platform, "volmar-serve");
  if (const auto error = server.open(platform, nullptr, *requested_port, false)) {
    std::cerr << "volmar-serve: " << *error << "\n";
    return 1;
  }
  std::cout << server.url() << std::endl;

  const bool served = server.serve();
  if (!served) std::cerr << "volmar-serve: the server stopped unexpectedly\n";
  return served ? 0 : 1;
}
