/*
 * Answers request paths from files held compressed in memory. A lookup cuts the path at its query
 * or fragment, scans the table in order for an exact match, and decompresses the hit into a fresh
 * string on each call. The MIME type comes from the stored path, not the requested one.
 */
#include "core/assets.h"

#include <zlib.h>

#include <array>
#include <stdexcept>
#include <utility>

namespace volmar {

namespace {

constexpr std::string_view kIndexPath = "/index.html";

constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kMimeTypes{{
    {".html", "text/html"},        {".js", "text/javascript"},    {".mjs", "text/javascript"},
    {".css", "text/css"},          {".json", "application/json"}, {".map", "application/json"},
    {".png", "image/png"},         {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},         {".webp", "image/webp"},       {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},      {".otf", "font/otf"},          {".ttf", "font/ttf"},
    {".woff", "font/woff"},        {".woff2", "font/woff2"},      {".txt", "text/plain"},
    {".wasm", "application/wasm"},
}};

std::string_view strip_query(std::string_view path) {
  // Without '?' or '#' the search gives npos and substr keeps the whole path.
  return path.substr(0, path.find_first_of("?#"));
}

std::string inflate(const EmbeddedFile& file) {
  std::string bytes(file.original_size, '\0');
  // Goes in as the room in the buffer and comes out as the bytes written: a stream that is too
  // short fails the size comparison, one that is too long fails the status.
  uLongf size = static_cast<uLongf>(bytes.size());
  const int status = uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size, file.data,
                                static_cast<uLong>(file.size));
  // The data was written by our own embedder at build time: a mismatch is a build fault.
  if (status != Z_OK || size != file.original_size) {
    throw std::runtime_error("corrupt embedded file " + std::string(file.path));
  }
  return bytes;
}

}  // namespace

std::string_view mime_type_for(std::string_view path) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  // A dot counts only in the last segment: in "/v1.2/readme" the dot at 3 lies before the slash at
  // 5, so the fallback type is used.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const std::string_view extension = path.substr(dot);
    for (const auto& [known, type] : kMimeTypes) {
      if (extension == known) return type;
    }
  }
  return "application/octet-stream";
}

std::optional<Asset> AssetTable::find(std::string_view path) const {
  path = strip_query(path);
  // Runs after the stripping, so "/?tab=1" reaches the index page too.
  if (path.empty() || path == "/") path = kIndexPath;
  for (const EmbeddedFile& file : files_) {
    if (file.path == path) {
      return Asset{std::string(file.path), std::string(mime_type_for(file.path)), inflate(file)};
    }
  }
  return std::nullopt;
}

std::optional<Asset> AssetTable::serve(std::string_view path) const {
  if (auto asset = find(path)) return asset;
  return find(kIndexPath);
}

}  // namespace volmar
