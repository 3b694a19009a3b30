// Previews through browser mode's bridge on a real socket: a request whose client hung up while
// it waited gives up its place and never reaches the worker.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>
#include <vector>

#include "core/preview_command.h"
#include "preview/worker_preview.h"
#include "serve/client_hang_up.h"
#include "serve/http_bridge.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

using namespace std::chrono_literals;

class PreviewBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_preview_command(table, preview);
    configure_http_server(server);
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    install_http_bridge(server, port, table, assets, token);
    listening = std::thread([this] { server.listen_after_bind(); });
    // The library ignores a stop that comes before it listens.
    while (!server.is_running()) std::this_thread::yield();
  }
  void TearDown() override {
    server.stop();
    if (listening.joinable()) listening.join();
  }

  std::string request(const std::string& body) const {
    return "POST /bridge/preview_shader HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\nX-Volmar-Token: " + token +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }

  // A client that sends a preview request and keeps its connection open until closed.
  int send_preview(const std::string& body) const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string bytes = request(body);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return fd;
  }

  // The request the server handles for `client`, as the server names its ends.
  httplib::Request server_side(int client) const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(client, reinterpret_cast<sockaddr*>(&address), &length);
    httplib::Request request;
    request.local_addr = request.remote_addr = "127.0.0.1";
    request.local_port = port;
    request.remote_port = ntohs(address.sin_port);
    return request;
  }

  // The body of the one answer on `fd`.
  static Json read_answer(int fd) {
    std::string text;
    char buffer[4096];
    for (std::size_t end; (end = text.find("\r\n\r\n")) == std::string::npos ||
                          text.size() < end + 4 + content_length(text.substr(0, end));) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) return Json();
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return Json::parse(text.substr(text.find("\r\n\r\n") + 4));
  }
  static std::size_t content_length(const std::string& head) {
    const std::size_t at = head.find("Content-Length: ");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
  }

  Json preview_live(const std::string& body) const {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(120s);
    const auto answer = client.Post("/bridge/preview_shader", {{"X-Volmar-Token", token}}, body,
                                    "application/json");
    EXPECT_TRUE(answer);
    return answer ? Json::parse(answer->body) : Json();
  }

  // The running request ends when the test ends its worker, not at a time limit.
  WorkerPreview preview{VOLMAR_PREVIEW_WORKER, 1h};
  CommandTable table;
  AssetTable assets{{}};
  const std::string token = "token";
  httplib::Server server;
  std::thread listening;
  int port = 0;
};

std::string preview_body(const std::string& shader_name, int side) {
  const Json body{{"hlsl", testing::read_text(std::filesystem::path(VOLMAR_PREVIEW_SHADERS) /
                                              (shader_name + ".hlsl"))},
                  {"width", side},
                  {"height", side}};
  return body.dump();
}

// Previews fill the queue and their clients hang up; a preview from a client that stays takes a
// place at once and is answered after the one that was running, and none of the abandoned ones
// ran.
TEST_F(PreviewBridgeTest, PreviewsWhoseClientsHungUpNeverReachTheWorker) {
  EXPECT_EQ(preview_live(preview_body("node_kinds", 1))["ok"], true);  // the worker has started
  const int running = send_preview(preview_body("endless_loop", 64));
  while (!preview.running_request()) std::this_thread::yield();
  std::vector<CallerGone> hung_up;
  for (std::size_t i = 0; i < WorkerPreview::kMaxWaiting; ++i) {
    const int client = send_preview(preview_body("node_kinds", 1));
    while (preview.waiting_requests() != i + 1) std::this_thread::yield();
    hung_up.push_back(client_hung_up(server_side(client)));
    close(client);
  }
  // Closed on this side; the server's side sees it when the kernel has passed it on.
  for (const CallerGone& gone : hung_up) {
    while (!gone()) std::this_thread::yield();
  }

  auto live =
      std::async(std::launch::async, [&] { return preview_live(preview_body("node_kinds", 2)); });
  while (preview.waiting_requests() != 1 && live.wait_for(0s) != std::future_status::ready) {
    std::this_thread::yield();
  }
  kill(preview.worker_pid(), SIGKILL);  // ends the running request
  EXPECT_EQ(read_answer(running)["error"], "Preview failed: the preview worker ended unexpectedly");
  close(running);
  const Json answer = live.get();
  ASSERT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_EQ(answer["value"]["width"], 2);
  EXPECT_EQ(preview.requests_run(), 3u);  // the first, the endless one that ran, the live one
}

}  // namespace
}  // namespace volmar
