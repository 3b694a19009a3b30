// volmar-serve-mhd: the command route of volmar-serve on libmicrohttpd's event loop (one
// thread polling every connection with epoll) instead of cpp-httplib with a thread per
// connection. It exists to be measured against volmar-serve with the same clients
// (scripts/bench-bridge.sh); it serves no page and checks only the token.
// Prints its address as volmar-serve does; stops on Ctrl+C or termination.

#include <microhttpd.h>
#include <netinet/in.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <variant>

#include "core/command_table.h"
#include "core/commands.h"
#include "core/request_json.h"
#include "platform/linux/linux_platform.h"
#include "platform/process_control.h"

namespace {

// What each request reads. main fills it before the daemon starts, and the handlers see it only as
// const. It lives on main's stack, so the daemon has to stop before main returns.
struct Server {
  volmar::CommandTable table;
  std::string token;
};

MHD_Result answer(MHD_Connection* connection, unsigned status, const std::string& body,
                  const char* type) {
  // Copied because the caller's text, often a local string, is gone before the library has sent
  // it.
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  MHD_add_response_header(response, "Content-Type", type);
  const MHD_Result queued = MHD_queue_response(connection, status, response);
  // Drops only our own reference; a queued response keeps one of its own until it is sent.
  MHD_destroy_response(response);
  return queued;
}

// An empty result means the body could not be read as a request. It cannot be mistaken for a
// reply, since a reply is always a JSON object and so has at least its braces. An empty body is no
// error: the command then gets null arguments.
std::string run_command(const Server& server, const std::string& command, const std::string& body) {
  volmar::Json args;
  if (!body.empty()) {
    auto read = volmar::read_request_json(body);
    if (std::holds_alternative<volmar::RequestRefusal>(read)) return {};
    args = std::move(std::get<volmar::Json>(read));
  }
  // A call that cannot be prepared yields its error text, which becomes an "ok": false reply like
  // a failed command's. Both go out with status 200.
  auto prepared = server.table.prepare(command, args);
  volmar::Outcome outcome =
      std::holds_alternative<std::string>(prepared)
          ? volmar::Outcome::failure(std::get<std::string>(std::move(prepared)))
          : std::get<volmar::PreparedCall>(prepared)();
  volmar::Json reply =
      outcome.ok ? volmar::Json{{"ok", true}, {"value", std::move(outcome).value_as_text()}}
                 : volmar::Json{{"ok", false}, {"error", std::move(outcome.error)}};
  return reply.dump(-1, ' ', false, volmar::Json::error_handler_t::replace);
}

// Called once with the headers, once per piece of the body, and once more at its end.
MHD_Result on_request(void* context, MHD_Connection* connection, const char* url,
                      const char* method, const char*, const char* upload, std::size_t* upload_size,
                      void** request_state) {
  const auto& server = *static_cast<const Server*>(context);
  auto* body = static_cast<std::string*>(*request_state);
  // The library starts each request with a null state, so null marks the call that brings only the
  // headers. The string allocated below marks the request as accepted and gathers its body.
  if (!body) {
    const char* token = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Volmar-Token");
    if (std::strcmp(method, "POST") != 0 || std::strncmp(url, "/bridge/", 8) != 0) {
      return answer(connection, 404, "Not found\n", "text/plain");
    }
    if (!token || server.token != token) {
      return answer(connection, 403, "Missing or wrong token\n", "text/plain");
    }
    *request_state = new std::string;
    return MHD_YES;
  }
  if (*upload_size > 0) {
    // The body never grows past the cap, so the subtraction cannot wrap. With 10 bytes of room
    // left, a piece of 10 fits and one of 11 does not.
    if (*upload_size > volmar::kMaxRequestBytes - body->size()) {
      return answer(connection, 413, "The body is too large\n", "text/plain");
    }
    // Setting the size to zero afterwards reports the whole piece as consumed; otherwise the
    // library would offer the bytes again.
    body->append(upload, *upload_size);
    *upload_size = 0;
    return MHD_YES;
  }
  // Skips the 8 characters of "/bridge/" that the first call checked: "/bridge/abc" runs "abc".
  const std::string reply = run_command(server, url + 8, *body);
  if (reply.empty()) return answer(connection, 400, "The body is not JSON\n", "text/plain");
  return answer(connection, 200, reply, "application/json");
}

// Frees the body however the request ended. One refused at its headers still has a null state, and
// deleting null does nothing.
void on_completed(void*, MHD_Connection*, void** request_state, MHD_RequestTerminationCode) {
  delete static_cast<std::string*>(*request_state);
  *request_state = nullptr;
}

}  // namespace

int main() {
  // Threads inherit this mask, so the signals stay pending for sigwait below instead of ending the
  // process.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);  // before the daemon's thread starts

  Server server;
  const auto token = volmar::random_hex(32);
  if (!token) return 1;
  server.token = *token;
  volmar::LinuxPlatform platform;
  volmar::register_commands(server.table, platform, nullptr);

  // The port stays zero, so the system picks a free one; it is read back from the daemon once
  // bound.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // One thread runs every handler, so requests never touch the table at the same time, but a slow
  // command holds up all other connections.
  MHD_Daemon* daemon = MHD_start_daemon(
      MHD_USE_EPOLL_INTERNAL_THREAD, 0, nullptr, nullptr, &on_request, &server,
      MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_CONNECTION_TIMEOUT, 5u,
      MHD_OPTION_CONNECTION_LIMIT, 4096u, MHD_OPTION_LISTEN_BACKLOG_SIZE, SOMAXCONN,
      MHD_OPTION_NOTIFY_COMPLETED, &on_completed, nullptr, MHD_OPTION_END);
  if (!daemon) {
    std::cerr << "volmar-serve-mhd: cannot start the server\n";
    return 1;
  }
  const MHD_DaemonInfo* bound = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
  std::cout << "http://127.0.0.1:" << bound->port << "/#token=" << server.token << std::endl;

  int signal = 0;
  sigwait(&stop_signals, &signal);
  // Waits for the daemon's thread to finish, so no handler can still be using `server` when it is
  // destroyed.
  MHD_stop_daemon(daemon);
  return 0;
}
