// What the host and its preview worker say to each other over one socket: a request (output
// size, the frame's inputs and shader text) and a reply (pixels or one message), each a fixed
// header and a payload in the machine's own byte order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/preview.h"

namespace volmar::preview {

struct Request {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string hlsl;
  FrameInputs frame;
};

using Reply = std::variant<PreviewImage, std::string>;

// Called before each read; answers false to give up waiting (the time limit).
using WaitReadable = std::function<bool()>;

// Each answers false or nothing when the peer has gone (end of stream, a broken socket), when
// the data makes no sense, or when `wait` gave up.
// The worker's first word: it has started and made its device (or failed to).
bool write_ready(int fd);
bool read_ready(int fd, const WaitReadable& wait);

bool write_request(int fd, const Request& request);
bool write_reply(int fd, const Reply& reply);
std::optional<Request> read_request(int fd);
std::optional<Reply> read_reply(int fd, const WaitReadable& wait);

}  // namespace volmar::preview
