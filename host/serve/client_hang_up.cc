#include "serve/client_hang_up.h"

#ifndef _WIN32
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#endif

namespace volmar {

#ifdef _WIN32

// Windows builds have no live preview, the one command that waits its turn.
CallerGone client_hung_up(const httplib::Request&) { return nullptr; }

#else

namespace {

struct Endpoint {
  std::string address;
  int port = -1;
  bool operator==(const Endpoint&) const = default;
};

// A socket's own or peer end, written as the HTTP library writes the request's.
std::optional<Endpoint> endpoint(int fd, bool peer) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* any = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? getpeername(fd, any, &length) : getsockname(fd, any, &length)) != 0) {
    return std::nullopt;
  }
  if (address.ss_family != AF_INET && address.ss_family != AF_INET6) return std::nullopt;
  char host[NI_MAXHOST], service[NI_MAXSERV];
  if (getnameinfo(any, length, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return std::nullopt;
  }
  return Endpoint{host, std::atoi(service)};
}

// The library does not hand its socket to handlers, but the request names both ends of its
// connection, and only that connection has them both; -1 if none does.
int find_connection(const Endpoint& local, const Endpoint& remote) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end;
       !error && entry != end; entry.increment(error)) {
    const int fd = std::atoi(entry->path().filename().c_str());
    if (endpoint(fd, false) == local && endpoint(fd, true) == remote) return fd;
  }
  return -1;
}

// The peer sent its end of stream (a close, or an abort that reset the connection). A client
// that only shuts down its sending half looks the same; HTTP clients do not do that.
bool peer_hung_up(int fd) {
  pollfd ready{fd, POLLRDHUP, 0};
  return poll(&ready, 1, 0) > 0 && (ready.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

CallerGone client_hung_up(const httplib::Request& request) {
  // Looked up on the first question only: most commands never ask.
  struct Connection {
    std::once_flag found;
    int fd = -1;
  };
  return [connection = std::make_shared<Connection>(),
          local = Endpoint{request.local_addr, request.local_port},
          remote = Endpoint{request.remote_addr, request.remote_port}] {
    std::call_once(connection->found, [&] { connection->fd = find_connection(local, remote); });
    return connection->fd >= 0 && peer_hung_up(connection->fd);
  };
}

#endif

}  // namespace volmar
