/*
 * Checks a table of embedded files against the fixture folder they were generated from. find()
 * answers nothing for an unknown path, where serve() falls back to the index page, and
 * mime_type_for() judges by the extension alone.
 */
#include "core/assets.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace volmar_test {
// Generated from host/tests/web_fixture by volmar_embed, as the application's table is.
std::span<const volmar::EmbeddedFile> fixture_files();
}  // namespace volmar_test

namespace volmar {
namespace {

namespace fs = std::filesystem;

TEST(Assets, EmbeddedFilesComeBackByteForByteWithTheirTypes) {
  const AssetTable table(volmar_test::fixture_files());
  const fs::path source = VOLMAR_WEB_FIXTURE;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html"},
      {"/assets/app-1a2B.js", "text/javascript"},
      {"/assets/style.css", "text/css"},
      {"/logo.svg", "image/svg+xml"},
  };
  // Makes a fixture file added without a row below fail the test.
  EXPECT_EQ(volmar_test::fixture_files().size(), cases.size());
  for (const auto& [path, type] : cases) {
    const auto asset = table.find(path);
    ASSERT_TRUE(asset) << path;
    EXPECT_EQ(asset->path, path);
    EXPECT_EQ(asset->mime_type, type);
    // The leading slash has to go: joining an absolute path to `source` would discard `source`.
    EXPECT_EQ(asset->bytes, testing::read_text(source / path.substr(1)));
  }
}

TEST(Assets, UnknownPathsAnswerTheIndexPage) {
  const AssetTable table(volmar_test::fixture_files());
  for (const std::string path :
       {"/", "", "/missing.js", "/assets/", "/slate/1", "/INDEX.HTML", "/../index.html"}) {
    // Of these, find() knows just "/" and the empty path; "/INDEX.HTML" fails on its case.
    EXPECT_EQ(table.find(path).has_value(), path == "/" || path.empty()) << path;
    const auto asset = table.serve(path);
    ASSERT_TRUE(asset) << path;
    EXPECT_EQ(asset->path, "/index.html");
    EXPECT_EQ(asset->mime_type, "text/html");
  }
  // The query and fragment are left out of the lookup.
  EXPECT_EQ(table.serve("/assets/style.css?v=2#x")->path, "/assets/style.css");
  // With no index page to fall back to, serve() answers nothing.
  EXPECT_EQ(AssetTable({}).serve("/"), std::nullopt);
}

TEST(Assets, MimeTypesFollowTheExtension) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a.png", "image/png"},
      {"/EarlyQuake.otf", "font/otf"},
      {"/x.json", "application/json"},
      {"/assets/i.js.map", "application/json"},
      {"/f.woff2", "font/woff2"},
      {"/LICENSE", "application/octet-stream"},
      {"/dir.v2/file", "application/octet-stream"},
  };
  // The last dot of the file name decides: "i.js.map" is JSON, while the dot in the folder
  // "dir.v2" does not count.
  for (const auto& [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

}  // namespace
}  // namespace volmar
