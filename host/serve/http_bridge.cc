#include "serve/http_bridge.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/request_json.h"
#include "serve/client_hang_up.h"
#include "serve/connection_threads.h"
#include "shell/page_policy.h"

namespace volmar {
namespace {

constexpr std::size_t kMaxConnectionThreads = 512;
constexpr std::chrono::seconds kReadTimeout{5};

using Handled = httplib::Server::HandlerResponse;

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Timing must not tell how much of a guessed token was right.
bool same_secret(std::string_view given, std::string_view expected) {
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(expected[i] ^ (i < given.size() ? given[i] : 0));
  }
  return difference == 0;
}

bool is_json(const httplib::Request& request) {
  const std::string type = request.get_header_value("Content-Type");
  const std::string_view media = std::string_view(type).substr(0, type.find(';'));
  return equals_ignoring_case(media, "application/json");
}

// Whether the client takes a command's bytes as the body ("Accept: application/octet-stream").
bool accepts_bytes(const httplib::Request& request) {
  const std::string accept = request.get_header_value("Accept");
  for (std::size_t start = 0; start < accept.size();) {
    const std::size_t end = std::min(accept.find(',', start), accept.size());
    std::string_view range = std::string_view(accept).substr(start, end - start);
    range = range.substr(0, range.find(';'));
    while (!range.empty() && range.front() == ' ') range.remove_prefix(1);
    while (!range.empty() && range.back() == ' ') range.remove_suffix(1);
    if (equals_ignoring_case(range, "application/octet-stream")) return true;
    start = end + 1;
  }
  return false;
}

// Sent as it is: httplib compresses bodies for clients that accept it, and over a loopback
// connection that only costs time (brotli took 130-175 ms for one 256 x 256 preview's pixels).
// A sized provider is never compressed and keeps the body uncopied.
void send(httplib::Response& response, std::string body, const char* type) {
  auto kept = std::make_shared<const std::string>(std::move(body));
  response.set_content_provider(
      kept->size(), type, [kept](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(kept->data() + offset, length);
      });
}

// Connections serve one request after another; a body left unread would be taken for the
// next request, so a refusal of a request with a body ends the connection after the answer.
bool carries_body(const httplib::Request& request) {
  return request.has_header("Transfer-Encoding") ||
         (request.has_header("Content-Length") &&
          request.get_header_value("Content-Length") != "0");
}

void refuse(httplib::Response& response, int status, std::string why, bool close) {
  response.status = status;
  if (!close) return response.set_content(std::move(why), "text/plain; charset=utf-8");
  response.set_header("Connection", "close");
  const std::size_t size = why.size();
  // A content provider that reports failure after writing the text makes the server drop
  // the connection instead of reading on.
  response.set_content_provider(
      size, "text/plain; charset=utf-8",
      [why = std::move(why)](std::size_t, std::size_t, httplib::DataSink& sink) {
        sink.write(why.data(), why.size());
        return false;
      });
}

void refuse(const httplib::Request& request, httplib::Response& response, int status,
            std::string why) {
  refuse(response, status, std::move(why), carries_body(request));
}

// The declared body length; nullopt when the header is not a plain decimal number.
std::optional<std::uint64_t> declared_length(const httplib::Request& request) {
  if (!request.has_header("Content-Length")) return 0;
  const std::string text = request.get_header_value("Content-Length");
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  return std::stoull(text);
}

// "/bridge/<command>", the only form the command route takes.
bool is_command_path(std::string_view path) {
  const std::string_view command = path.substr(std::string_view("/bridge/").size());
  return !command.empty() && command.find('/') == std::string_view::npos;
}

// Body framing the bridge reads itself: a plain length, or chunks; never compressed, since
// an expanded body would escape the size cap.
std::optional<std::pair<int, const char*>> refuse_framing(const httplib::Request& request) {
  if (request.has_header("Content-Encoding")) {
    return std::pair(415, "Compressed request bodies are not accepted\n");
  }
  const bool chunked = request.has_header("Transfer-Encoding");
  if (chunked && !equals_ignoring_case(request.get_header_value("Transfer-Encoding"), "chunked")) {
    return std::pair(501, "Only chunked transfer coding is understood\n");
  }
  const auto length = declared_length(request);
  if (!length || (chunked && request.has_header("Content-Length")) ||
      request.get_header_value_count("Content-Length") > 1) {
    return std::pair(400, "Malformed body length\n");
  }
  if (*length > kMaxRequestBytes) return std::pair(413, "The body is too large\n");
  return std::nullopt;
}

class HttpBridge {
 public:
  HttpBridge(int port, const CommandTable& table, const AssetTable& assets,
             const std::string& token)
      : table_(table),
        assets_(assets),
        token_(token),
        hosts_{"127.0.0.1:" + std::to_string(port), "localhost:" + std::to_string(port)} {
    // Browsers leave the default port out of Host and Origin.
    if (port == 80) hosts_.insert(hosts_.end(), {"127.0.0.1", "localhost"});
  }

  // Runs before the body is read: a refused request never gets its body accepted.
  Handled check(const httplib::Request& request, httplib::Response& response) const {
    // A foreign Host means a page of another site reached us through DNS rebinding.
    if (request.get_header_value_count("Host") != 1 ||
        !own_host(request.get_header_value("Host"))) {
      refuse(request, response, 403, "Forbidden host\n");
    } else if (request.has_header("Origin") && !own_origin(request.get_header_value("Origin"))) {
      refuse(request, response, 403, "Forbidden origin\n");
    } else if (const auto framing = refuse_framing(request)) {
      refuse(response, framing->first, framing->second, true);
    } else if (!request.path.starts_with("/bridge/")) {
      if (request.method != "GET" && request.method != "HEAD") {
        response.set_header("Allow", "GET, HEAD");
        refuse(request, response, 405, "Only commands are sent by POST\n");
      } else if (carries_body(request)) {
        refuse(response, 413, "Only commands take a body\n", true);
      } else {
        return Handled::Unhandled;
      }
    } else if (!is_command_path(request.path)) {
      // Unrouted, a body would be read whole before the answer "not found".
      refuse(request, response, 404, "Not found\n");
    } else if (request.method != "POST") {
      response.set_header("Allow", "POST");
      refuse(request, response, 405, "Commands are sent by POST\n");
    } else if (!same_secret(request.get_header_value("X-Volmar-Token"), token_)) {
      refuse(request, response, 403, "Missing or wrong token\n");
    } else if (!is_json(request)) {
      refuse(request, response, 415, "Commands take a JSON body\n");
    } else {
      return Handled::Unhandled;
    }
    return Handled::Handled;
  }

  void serve_page(const httplib::Request& request, httplib::Response& response) const {
    auto asset = assets_.serve(request.path);
    if (!asset) return refuse(response, 404, "Not found\n", false);
    response.set_header("Content-Security-Policy", kContentSecurityPolicy);
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(std::move(asset->bytes), asset->mime_type.c_str());
  }

  void run_command(const httplib::Request& request, httplib::Response& response,
                   const httplib::ContentReader& reader) const {
    // Counted as it arrives, chunked or not: the declared length was checked before.
    // Without a length or chunks a request has no body.
    std::string body;
    bool too_large = false;
    const bool complete = !carries_body(request) || reader([&](const char* data, std::size_t size) {
      too_large = size > kMaxRequestBytes - body.size();
      if (!too_large) body.append(data, size);
      return !too_large;
    });
    if (too_large) return refuse(response, 413, "The body is too large\n", true);
    if (!complete) return refuse(response, 400, "The body ended early\n", true);

    const std::string command = request.matches[1];
    Json args;
    if (!body.empty()) {
      auto read = read_request_json(body);
      if (const auto* refusal = std::get_if<RequestRefusal>(&read)) {
        if (refusal->over_limit) {
          return refuse(response, 413, "The body is " + refusal->reason + "\n", false);
        }
        return refuse(response, 400, "The body is not JSON\n", false);
      }
      args = std::move(std::get<Json>(read));
    }
    auto prepared = table_.prepare(command, args, client_hung_up(request));
    Outcome outcome = std::holds_alternative<std::string>(prepared)
                          ? Outcome::failure(std::get<std::string>(std::move(prepared)))
                          : std::get<PreparedCall>(prepared)();
    if (outcome.ok && outcome.has_bytes() && accepts_bytes(request)) {
      // The body is the bytes as they are; the rest of the value rides in a header.
      response.set_header("X-Volmar-Value",
                          outcome.value.dump(-1, ' ', true, Json::error_handler_t::replace));
      return send(response, std::move(outcome.bytes), "application/octet-stream");
    }
    Json answer = outcome.ok ? Json{{"ok", true}, {"value", std::move(outcome).value_as_text()}}
                             : Json{{"ok", false}, {"error", std::move(outcome.error)}};
    send(response, answer.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
  }

 private:
  bool own_host(std::string_view host) const {
    return std::ranges::any_of(
        hosts_, [&](const std::string& own) { return equals_ignoring_case(host, own); });
  }
  bool own_origin(std::string_view origin) const {
    return origin.starts_with("http://") && own_host(origin.substr(7));
  }

  const CommandTable& table_;
  const AssetTable& assets_;
  const std::string& token_;
  std::vector<std::string> hosts_;
};

}  // namespace

void configure_http_server(httplib::Server& server) {
  server.set_tcp_nodelay(true);
  server.new_task_queue = [] { return new ConnectionThreads(kMaxConnectionThreads); };
  // A client gets this long for each read of its request, and an idle kept-alive connection
  // this long for its next request.
  server.set_read_timeout(kReadTimeout);
  server.set_keep_alive_timeout(kReadTimeout.count());
  // The library's default closes a connection after 5 requests; the page's calls would keep
  // reconnecting, which tripled the median call (each connection holds only its own thread).
  server.set_keep_alive_max_count(1000);
  server.set_payload_max_length(kMaxRequestBytes);
}

void install_http_bridge(httplib::Server& server, int port, const CommandTable& table,
                         const AssetTable& assets, const std::string& token) {
  auto bridge = std::make_shared<HttpBridge>(port, table, assets, token);
  server.set_pre_routing_handler(
      [bridge](const auto& request, auto& response) { return bridge->check(request, response); });
  server.Post(R"(/bridge/([^/]+))",
              [bridge](const auto& request, auto& response, const auto& reader) {
                bridge->run_command(request, response, reader);
              });
  server.Get(".*", [bridge](const auto& request, auto& response) {
    bridge->serve_page(request, response);
  });
}

}  // namespace volmar
