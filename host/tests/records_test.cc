/*
 * Pins the JSON form of the records: what they write, what they read back, and which input they
 * reject with DecodeError. Exact key order is checked on the dumped text, the rest by round trips
 * and by damaged input.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include "core/decode.h"

namespace volmar {
namespace {

TEST(Records, BuildResultKeepsItsKeyOrderAndWritesAbsentTextsAsNull) {
  const BuildResult failed{false, std::nullopt, "Compilation failed:\nboom", "out\nboom"};
  EXPECT_EQ(Json(failed).dump(),
            R"({"success":false,"exe_path":null,"error":"Compilation failed:\nboom",)"
            R"("output":"out\nboom"})");
  // The null written for exe_path has to come back as an empty optional, not as a text.
  const BuildResult back = Json(failed).get<BuildResult>();
  EXPECT_EQ(back.error, failed.error);
  EXPECT_EQ(back.exe_path, std::nullopt);
}

TEST(Records, ProjectFileIgnoresOtherKeys) {
  const auto file = Json::parse(R"({"kind":"rust","path":"src/main.rs","content":"fn main(){}"})")
                        .get<ProjectFile>();
  EXPECT_EQ(Json(file).dump(), R"({"path":"src/main.rs","content":"fn main(){}"})");
  EXPECT_THROW(Json::parse(R"({"path":"a"})").get<ProjectFile>(), DecodeError);
}

TEST(Records, ProjectDataNeedsAllFiveTexts) {
  const Json full = {{"name", "n"},
                     {"nodes", "[]"},
                     {"connections", "[]"},
                     {"variables", "[]"},
                     {"subgraphs", "[]"}};
  EXPECT_EQ(Json(full.get<ProjectData>()), full);
  for (const auto& [key, value] : full.items()) {
    // Each pass damages one key in a fresh copy, so the other four stay valid and a throw can be
    // blamed on that key.
    Json missing = full;
    missing.erase(key);
    EXPECT_THROW(missing.get<ProjectData>(), DecodeError) << key;
    Json not_text = full;
    not_text[key] = Json::array();
    EXPECT_THROW(not_text.get<ProjectData>(), DecodeError) << key;
  }
}

}  // namespace
}  // namespace volmar
