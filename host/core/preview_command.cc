#include "core/preview_command.h"

#include <cmath>
#include <limits>

#include "core/decode.h"

namespace volmar {

namespace {

std::uint32_t require_side(const Json& args, std::string_view key) {
  const Json& value = require(args, key);
  if (!value.is_number_integer()) {
    throw DecodeError("'" + std::string(key) + "' must be an integer, not " + value.type_name());
  }
  // Read in the parser's own kind: a value past the signed range is stored unsigned.
  const bool in_range =
      value.is_number_unsigned()
          ? value.get<std::uint64_t>() - 1 < kMaxPreviewSide
          : value.get<std::int64_t>() >= 1 && value.get<std::int64_t>() <= kMaxPreviewSide;
  if (!in_range) {
    throw DecodeError("'" + std::string(key) + "' must be between 1 and " +
                      std::to_string(kMaxPreviewSide) + ", not " + value.dump());
  }
  return value.get<std::uint32_t>();
}

// A finite number that a 32-bit float holds.
float finite_float(const Json& value, std::string_view what) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) ||
      std::abs(value.get<double>()) > std::numeric_limits<float>::max()) {
    throw DecodeError("'" + std::string(what) + "' must hold finite numbers, not " + value.dump());
  }
  return static_cast<float>(value.get<double>());
}

// The frame's inputs of an animated graph: `time` (seconds), `frame` (a whole number from 0)
// and `mouse` ([x, y] in output pixels); each absent one is 0.
FrameInputs frame_inputs(const Json& args) {
  FrameInputs frame;
  if (args.contains("time")) frame.time = finite_float(args.at("time"), "time");
  if (args.contains("frame")) {
    const Json& value = args.at("frame");
    const bool whole = value.is_number_unsigned()
                           ? value.get<std::uint64_t>() <= UINT32_MAX
                           : value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                                 value.get<std::int64_t>() <= UINT32_MAX;
    if (!whole) {
      throw DecodeError("'frame' must be a whole number from 0 to " + std::to_string(UINT32_MAX) +
                        ", not " + value.dump());
    }
    frame.frame = value.get<std::uint32_t>();
  }
  if (args.contains("mouse")) {
    const Json& mouse = require_array(args, "mouse");
    if (mouse.size() != 2) throw DecodeError("'mouse' must be [x, y], not " + mouse.dump());
    frame.mouse_x = finite_float(mouse[0], "mouse");
    frame.mouse_y = finite_float(mouse[1], "mouse");
  }
  return frame;
}

}  // namespace

void register_preview_command(CommandTable& table, ShaderPreview& preview) {
  table.add("preview_shader", [&preview](const Json& args, CallerGone caller_gone) -> PreparedCall {
    std::string hlsl = require_string(args, "hlsl");
    // The worker takes no more; refused here so a healthy worker is never ended for it.
    if (hlsl.size() > kMaxPreviewText) {
      throw DecodeError("'hlsl' must be at most " + std::to_string(kMaxPreviewText >> 20) +
                        " MiB, not " + std::to_string(hlsl.size()) + " bytes");
    }
    const std::uint32_t width = require_side(args, "width");
    const std::uint32_t height = require_side(args, "height");
    // Requests without a slate never supersede one another.
    std::string slate = args.contains("slate") ? require_string(args, "slate") : std::string();
    const FrameInputs frame = frame_inputs(args);
    return [&preview, hlsl = std::move(hlsl), width, height, slate = std::move(slate), frame,
            caller_gone = std::move(caller_gone)] {
      auto answer = preview.render(slate, hlsl, width, height, frame, caller_gone);
      if (auto* message = std::get_if<std::string>(&answer)) return Outcome::failure(*message);
      auto& image = std::get<PreviewImage>(answer);
      Json value{{"width", image.width}, {"height", image.height}};
      if (image.loop_cap_reached) value["loopCapReached"] = true;
      return Outcome::success(std::move(value), "rgba", std::move(image.rgba));
    };
  });
}

}  // namespace volmar
