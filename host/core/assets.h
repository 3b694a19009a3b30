// The front end's files, compressed into the executable at build time (host/tools) and
// looked up by request path.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace volmar {

// One file as the embedder stores it: zlib-compressed bytes.
struct EmbeddedFile {
  std::string_view path;  // "/index.html", "/assets/index-1a2b.js"
  const unsigned char* data;
  std::size_t size;
  std::size_t original_size;
};

struct Asset {
  std::string path;       // the embedded path that answered
  std::string mime_type;  // "text/javascript", "image/png", ...
  std::string bytes;      // decompressed
};

// The MIME type for a file name's extension; "application/octet-stream" when unknown.
std::string_view mime_type_for(std::string_view path);

class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedFile> files) : files_(files) {}

  // The file at exactly `path` (query and fragment ignored; "/" is the index page).
  std::optional<Asset> find(std::string_view path) const;

  // Like find, but a path that is not in the table answers the index page. nullopt only
  // when the table holds no index page.
  std::optional<Asset> serve(std::string_view path) const;

 private:
  std::span<const EmbeddedFile> files_;
};

// The application's embedded front end; defined by the generated code of `volmar_assets`.
std::span<const EmbeddedFile> embedded_files();

}  // namespace volmar
