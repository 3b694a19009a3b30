// Literals lifted out of compiled shaders: the module stays valid, shaders that differ only in
// values share one shape, and the lifted module computes exactly the pixels of the original
// on the machine's Vulkan device.
#include "preview/spirv_literals.h"

#include <gtest/gtest.h>
#include <spirv-tools/libspirv.hpp>

#include "preview/spirv_scan.h"
#include "preview/vulkan_runner.h"
#include "tests/test_support.h"

namespace volmar::preview {
namespace {

std::string fixture(const std::string& name) {
  if (name == "worked_example") return testing::read_text(VOLMAR_WORKED_EXAMPLE);
  return testing::read_text(std::filesystem::path(VOLMAR_PREVIEW_SHADERS) / (name + ".hlsl"));
}

// Literals in every kind of place: a helper function, a loop, a constant array, a structure,
// signed and unsigned integers, shifts, a select and a library call.
const char* const kMixedShader = R"(
RWTexture2D<float4> outputBuffer : register(u0);
struct Pair { float a; float b; };
float scale(float v, float k) { return v * k + 0.25; }
[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
  Pair pair; pair.a = 0.5; pair.b = 2.0;
  float weights[3] = {0.1, 0.2, 0.3};
  float sum = 0;
  for (int i = 0; i < 3; ++i) sum += weights[i] * pair.b;
  int n = (int)id.x % 5 - 2;
  uint bits = (uint)(n + 2) << 3;
  float v = scale(sum, 1.5) + (n < 1 ? 0.125 : -0.125) + (float)bits / 64.0;
  outputBuffer[id.xy] = float4(v, pair.a, abs(n) * 0.1, max(0.75, (float)id.y / 8.0));
}
)";

Spirv compiled(const std::string& hlsl) {
  auto spirv = HlslCompiler().compile(hlsl);
  if (auto* message = std::get_if<std::string>(&spirv)) ADD_FAILURE() << *message;
  auto* words = std::get_if<Spirv>(&spirv);
  return words ? *words : Spirv{};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

class SpirvLiteralsTest : public ::testing::TestWithParam<std::string> {
 protected:
  std::string shader() const { return GetParam() == "mixed" ? kMixedShader : fixture(GetParam()); }
};

TEST_P(SpirvLiteralsTest, LiftedModuleIsValidAndDrawsTheSamePixels) {
  const Spirv original = compiled(shader());
  const LiftedShader lifted = lift_literals(original, VulkanRunner::kPushWords);
  EXPECT_FALSE(lifted.values.empty());
  spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_1);
  std::string problems;
  tools.SetMessageConsumer([&](spv_message_level_t, const char*, const spv_position_t&,
                               const char* message) { problems += std::string(message) + "\n"; });
  EXPECT_TRUE(tools.Validate(lifted.shape)) << problems;

  VulkanRunner runner;
  ASSERT_EQ(runner.ensure_device(), std::nullopt);
  const auto run = [&](const std::string& key, const Spirv& spirv,
                       const std::vector<std::uint32_t>& values) {
    const auto layout = scan_spirv(spirv);
    auto pipeline = runner.add(key, spirv, std::get<ShaderLayout>(layout), values.size());
    if (auto* message = std::get_if<std::string>(&pipeline)) return Reply(*message);
    return runner.run(*std::get<Pipeline*>(pipeline), values, 19, 11);
  };
  const Reply expected = run("original", original, {});
  const Reply actual = run("lifted", lifted.shape, lifted.values);
  ASSERT_TRUE(std::holds_alternative<PreviewImage>(expected));
  ASSERT_TRUE(std::holds_alternative<PreviewImage>(actual)) << std::get<std::string>(actual);
  EXPECT_EQ(std::get<PreviewImage>(actual).rgba, std::get<PreviewImage>(expected).rgba);
}

INSTANTIATE_TEST_SUITE_P(Shaders, SpirvLiteralsTest,
                         ::testing::Values("worked_example", "node_kinds", "mixed"));

TEST(SpirvLiterals, ShadersThatDifferInAValueShareTheirShapeUnlessTheValueIsPartOfIt) {
  const std::string base = fixture("worked_example");
  const auto lift = [](const std::string& hlsl) {
    return lift_literals(compiled(hlsl), VulkanRunner::kPushWords);
  };
  const LiftedShader half = lift(base);
  const LiftedShader quarter = lift(replaced(base, "0.5", "0.25"));
  EXPECT_EQ(quarter.shape, half.shape);
  EXPECT_NE(quarter.values, half.values);
  // A value inside a constant vector is part of the code.
  const std::string in_vector = "float4(0.5, 1.0, 2.0, 3.0)[_thread_x % 4]";
  EXPECT_NE(lift(replaced(base, "0.5", replaced(in_vector, "0.5", "0.25"))).shape,
            lift(replaced(base, "0.5", in_vector)).shape);
  // Past the limit, the rest stay in the code.
  const LiftedShader one = lift_literals(compiled(kMixedShader), 1);
  EXPECT_EQ(one.values.size(), 1u);
}

}  // namespace
}  // namespace volmar::preview
