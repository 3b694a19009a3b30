#include "serve/http_bridge.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <variant>

#include "shell/page_policy.h"

namespace volmar {
namespace {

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

void refuse(httplib::Response& response, int status, const char* why) {
  response.status = status;
  response.set_content(why, "text/plain; charset=utf-8");
}

class HttpBridge {
 public:
  HttpBridge(int port, const CommandTable& table, const AssetTable& assets,
             const std::string& token)
      : table_(table),
        assets_(assets),
        token_(token),
        hosts_{"127.0.0.1:" + std::to_string(port), "localhost:" + std::to_string(port)} {}

  // Runs before the body is read: a refused request never gets its body accepted.
  Handled check(const httplib::Request& request, httplib::Response& response) const {
    // A foreign Host means a page of another site reached us through DNS rebinding.
    if (!own_host(request.get_header_value("Host"))) {
      refuse(response, 403, "Forbidden host\n");
      return Handled::Handled;
    }
    if (request.has_header("Origin") && !own_origin(request.get_header_value("Origin"))) {
      refuse(response, 403, "Forbidden origin\n");
      return Handled::Handled;
    }
    if (!request.path.starts_with("/bridge/")) return Handled::Unhandled;
    if (request.method != "POST") {
      response.set_header("Allow", "POST");
      refuse(response, 405, "Commands are sent by POST\n");
    } else if (!same_secret(request.get_header_value("X-Volmar-Token"), token_)) {
      refuse(response, 403, "Missing or wrong token\n");
    } else if (!is_json(request)) {
      refuse(response, 415, "Commands take a JSON body\n");
    } else {
      return Handled::Unhandled;
    }
    return Handled::Handled;
  }

  void serve_page(const httplib::Request& request, httplib::Response& response) const {
    auto asset = assets_.serve(request.path);
    if (!asset) return refuse(response, 404, "Not found\n");
    response.set_header("Content-Security-Policy", kContentSecurityPolicy);
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(std::move(asset->bytes), asset->mime_type.c_str());
  }

  void run_command(const httplib::Request& request, httplib::Response& response) const {
    const std::string command = request.matches[1];
    Json args;
    if (!request.body.empty()) {
      try {
        args = Json::parse(request.body);
      } catch (const Json::parse_error&) {
        return refuse(response, 400, "The body is not JSON\n");
      }
    }
    auto prepared = table_.prepare(command, args);
    Outcome outcome = std::holds_alternative<std::string>(prepared)
                          ? Outcome::failure(std::get<std::string>(std::move(prepared)))
                          : std::get<PreparedCall>(prepared)();
    Json answer = outcome.ok ? Json{{"ok", true}, {"value", std::move(outcome.value)}}
                             : Json{{"ok", false}, {"error", std::move(outcome.error)}};
    response.set_content(answer.dump(-1, ' ', false, Json::error_handler_t::replace),
                         "application/json");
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
  const std::string hosts_[2];
};

}  // namespace

void install_http_bridge(httplib::Server& server, int port, const CommandTable& table,
                         const AssetTable& assets, const std::string& token) {
  auto bridge = std::make_shared<HttpBridge>(port, table, assets, token);
  server.set_payload_max_length(kMaxBridgeBody);
  server.set_pre_routing_handler(
      [bridge](const auto& request, auto& response) { return bridge->check(request, response); });
  server.Post(R"(/bridge/([^/]+))", [bridge](const auto& request, auto& response) {
    bridge->run_command(request, response);
  });
  server.Get(".*", [bridge](const auto& request, auto& response) {
    bridge->serve_page(request, response);
  });
}

}  // namespace volmar
