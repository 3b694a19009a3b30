#include "serve/editor_server.h"

#include <chrono>
#include <thread>

#include "core/commands.h"
#include "core/decode.h"
#include "core/preview_command.h"
#include "core/storage.h"
#include "platform/process_control.h"
#include "preview/make_preview.h"
#include "serve/http_bridge.h"

namespace volmar {

EditorServer::EditorServer() : assets_(embedded_files()) {}

std::optional<std::string> EditorServer::open(const Platform& platform, FolderPicker* picker,
                                              int port, bool any_port_if_taken) {
  const auto token = random_hex(32);
  if (!token) {
    ended_ = true;
    return "cannot draw a random token";
  }
  token_ = *token;

  remove_abandoned_saves(platform);
  register_commands(table_, platform, picker);
  if (picker) {
    // A served page cannot send the desktop window's dialog message: where the host has a
    // folder chooser, the page's folder request is this command.
    table_.add("pick_folder", [picker](const Json& args) -> PreparedCall {
      return [picker, title = require_string(args, "title")] {
        const auto folder = picker->pick_folder(title);
        return Outcome::success(folder ? Json(*folder) : Json(nullptr));
      };
    });
    native_dialogs_ = true;
  }
  preview_ = make_shader_preview(platform);
  register_preview_command(table_, *preview_);

  configure_http_server(server_);
#ifndef _WIN32
  // The library listens with a backlog of 5, which stalls a burst of connections for a second;
  // listening again on the same socket raises it. (Windows keeps the first backlog, and its
  // SO_REUSEADDR would let another program take the port.)
  int listening = -1;
  server_.set_socket_options([&listening](int socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = socket;
  });
#endif
  port_ = port != 0 && server_.bind_to_port("127.0.0.1", port) ? port : -1;
  if (port == 0 || (port_ < 0 && any_port_if_taken)) {
    port_ = server_.bind_to_any_port("127.0.0.1");
  }
  if (port_ <= 0) {
    ended_ = true;
    return "cannot listen on 127.0.0.1:" + std::to_string(port);
  }
#ifndef _WIN32
  listen(listening, SOMAXCONN);
#endif
  install_http_bridge(server_, port_, table_, assets_, token_);
  return std::nullopt;
}

std::string EditorServer::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/#token=" + token_ +
         (native_dialogs_ ? "&dialogs=native" : "");
}

bool EditorServer::serve() {
  const bool served = server_.listen_after_bind();
  ended_ = true;
  return served;
}

void EditorServer::stop() {
  // A stop asked for before the server runs would be lost: it ignores stop() until then.
  while (!ended_ && !server_.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_.stop();
}

}  // namespace volmar
