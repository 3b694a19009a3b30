#include "core/preview_command.h"

#include "core/decode.h"

namespace volmar {

namespace {

std::uint32_t require_side(const Json& args, std::string_view key) {
  const Json& value = require(args, key);
  if (!value.is_number_integer()) {
    throw DecodeError("'" + std::string(key) + "' must be an integer, not " + value.type_name());
  }
  const auto side = value.get<std::int64_t>();
  if (side < 1 || side > kMaxPreviewSide) {
    throw DecodeError("'" + std::string(key) + "' must be between 1 and " +
                      std::to_string(kMaxPreviewSide) + ", not " + std::to_string(side));
  }
  return static_cast<std::uint32_t>(side);
}

}  // namespace

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = std::uint32_t(std::uint8_t(bytes[at])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
                                std::uint8_t(bytes[at + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text += kDigits[(group >> shift) & 63];
  }
  if (const std::size_t rest = bytes.size() - at; rest > 0) {
    std::uint32_t group = std::uint32_t(std::uint8_t(bytes[at])) << 16;
    if (rest == 2) group |= std::uint32_t(std::uint8_t(bytes[at + 1])) << 8;
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += rest == 2 ? kDigits[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

void register_preview_command(CommandTable& table, ShaderPreview& preview) {
  table.add("preview_shader", [&preview](const Json& args) -> PreparedCall {
    std::string hlsl = require_string(args, "hlsl");
    const std::uint32_t width = require_side(args, "width");
    const std::uint32_t height = require_side(args, "height");
    // Requests without a slate never supersede one another.
    std::string slate = args.contains("slate") ? require_string(args, "slate") : std::string();
    return [&preview, hlsl = std::move(hlsl), width, height, slate = std::move(slate)] {
      auto answer = preview.render(slate, hlsl, width, height);
      if (auto* message = std::get_if<std::string>(&answer)) return Outcome::failure(*message);
      const auto& image = std::get<PreviewImage>(answer);
      return Outcome::success(
          {{"width", image.width}, {"height", image.height}, {"rgba", base64(image.rgba)}});
    };
  });
}

}  // namespace volmar
