/*
 * Turns preview requests and replies into bytes on a stream socket and back. Both directions start
 * with the same three-word header, whose words mean width, height and text length in a request,
 * but a kind and two sizes in a reply. Readers check those sizes before they allocate or read the
 * payload. Nothing marks where a message begins, so after a failure partway the stream cannot be
 * picked up again.
 */
#include "preview/protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace volmar::preview {

namespace {

constexpr std::uint32_t kMaxText = kMaxPreviewText;
constexpr std::uint32_t kPixels = 0, kMessage = 1, kPixelsLoopCapped = 2, kReady = 0x52454459;

struct Header {
  std::uint32_t a = 0, b = 0, c = 0;
};

// send may take only part of the data, so the loop moves on by what was taken; with size 0 it
// returns true without a call, which lets an empty payload through.
bool write_all(int fd, const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    // MSG_NOSIGNAL: a worker that died must not take the host down with SIGPIPE.
    const ssize_t written = send(fd, at, size, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_exactly(int fd, void* bytes, std::size_t size, const WaitReadable& wait) {
  auto* at = static_cast<char*>(bytes);
  while (size > 0) {
    // Asked again before every read, also after a partial one or EINTR, so a peer that trickles
    // bytes still meets the limit; a null wait just blocks.
    if (wait && !wait()) return false;
    const ssize_t got = read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool write_message(int fd, const Header& header, const std::string& payload) {
  return write_all(fd, &header, sizeof header) && write_all(fd, payload.data(), payload.size());
}

}  // namespace

bool write_ready(int fd) { return write_all(fd, &kReady, sizeof kReady); }

bool read_ready(int fd, const WaitReadable& wait) {
  std::uint32_t word = 0;
  return read_exactly(fd, &word, sizeof word, wait) && word == kReady;
}

bool write_request(int fd, const Request& request) {
  const Header header{request.width, request.height,
                      static_cast<std::uint32_t>(request.hlsl.size())};
  // The length is checked first, so an overlong text sends nothing. The frame goes out as raw
  // memory, so both ends need the same FrameInputs layout.
  return request.hlsl.size() <= kMaxText && write_all(fd, &header, sizeof header) &&
         write_all(fd, &request.frame, sizeof request.frame) &&
         write_all(fd, request.hlsl.data(), request.hlsl.size());
}

bool write_reply(int fd, const Reply& reply) {
  if (const auto* image = std::get_if<PreviewImage>(&reply)) {
    // The byte count of rgba is not sent: the reader works it out as width * height * 4, so a 64
    // by 2 image must hold exactly 512 bytes.
    return write_message(
        fd, {image->loop_cap_reached ? kPixelsLoopCapped : kPixels, image->width, image->height},
        image->rgba);
  }
  const auto& message = std::get<std::string>(reply);
  return write_message(fd, {kMessage, static_cast<std::uint32_t>(message.size()), 0}, message);
}

std::optional<Request> read_request(int fd) {
  Header header;
  if (!read_exactly(fd, &header, sizeof header, nullptr)) return std::nullopt;
  if (header.a == 0 || header.a > kMaxPreviewSide || header.b == 0 || header.b > kMaxPreviewSide ||
      header.c > kMaxText) {
    return std::nullopt;
  }
  Request request{header.a, header.b, std::string(header.c, '\0'), {}};
  if (!read_exactly(fd, &request.frame, sizeof request.frame, nullptr) ||
      !read_exactly(fd, request.hlsl.data(), header.c, nullptr)) {
    return std::nullopt;
  }
  return request;
}

std::optional<Reply> read_reply(int fd, const WaitReadable& wait) {
  Header header;
  if (!read_exactly(fd, &header, sizeof header, wait)) return std::nullopt;
  // A message over the limit skips this branch and is refused by the kind check below.
  if (header.a == kMessage && header.b <= kMaxText) {
    std::string message(header.b, '\0');
    if (!read_exactly(fd, message.data(), message.size(), wait)) return std::nullopt;
    return message;
  }
  if ((header.a != kPixels && header.a != kPixelsLoopCapped) || header.b > kMaxPreviewSide ||
      header.c > kMaxPreviewSide) {
    return std::nullopt;
  }
  PreviewImage image{header.b, header.c, std::string(std::size_t{header.b} * header.c * 4, '\0'),
                     header.a == kPixelsLoopCapped};
  if (!read_exactly(fd, image.rgba.data(), image.rgba.size(), wait)) return std::nullopt;
  return image;
}

}  // namespace volmar::preview
