/*
 * Runs named commands in two stages: the arguments are first decoded into a bound body, which the
 * caller then runs when and where it likes. Unknown names and bad arguments come back as a message
 * before any body runs. It also writes an outcome's bytes into its JSON value as base64.
 */
#include "core/command_table.h"

#include <exception>

#include "core/decode.h"

namespace volmar {

void CommandTable::add(const std::string& name, Decoder decode) {
  // Wraps the plain decoder and drops the CallerGone, so the map holds a single type.
  add(name, [decode = std::move(decode)](const Json& args, CallerGone) { return decode(args); });
}

void CommandTable::add(const std::string& name, CallerDecoder decode) {
  // emplace leaves an existing entry alone, so the first registration stands when the second
  // throws.
  const bool added = decoders_.emplace(name, std::move(decode)).second;
  if (!added) throw std::logic_error("command registered twice: " + name);
}

std::variant<PreparedCall, std::string> CommandTable::prepare(const std::string& name,
                                                              const Json& args,
                                                              CallerGone caller_gone) const {
  const auto found = decoders_.find(name);
  if (found == decoders_.end()) return "Unknown command: " + name;
  try {
    // A call without an argument object is a call with an empty one.
    if (!args.is_null()) require_object(args, {});
    PreparedCall body =
        found->second(args.is_null() ? Json::object() : args, std::move(caller_gone));
    // A body answers a value or a message; nothing it throws may take a worker down.
    return [name, body = std::move(body)] {
      // Needs its own try: the body runs after prepare has returned, outside the outer one.
      try {
        return body();
      } catch (const std::exception& error) {
        return Outcome::failure("Internal error in " + name + ": " + error.what());
      }
    };
  } catch (const DecodeError& error) {
    return "Invalid arguments for " + name + ": " + error.what();
  }
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    // The cast through uint8_t keeps bytes of 0x80 and above from being sign-extended over their
    // neighbours.
    const std::uint32_t group = std::uint32_t(std::uint8_t(bytes[at])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
                                std::uint8_t(bytes[at + 2]);
    // Takes 24 bits as four 6-bit digits from the top: "Man" is 0x4D616E, digits 19, 22, 5, 46, so
    // "TWFu".
    for (int shift = 18; shift >= 0; shift -= 6) text += kDigits[(group >> shift) & 63];
  }
  // One or two bytes are left, padded to four characters: "M" gives digits 19 and 16, so "TQ==".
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

Json Outcome::value_as_text() && {
  if (has_bytes()) value[bytes_key] = base64(bytes);
  // Moves the value out, so the outcome is used up by this call.
  return std::move(value);
}

Outcome CommandTable::call(const std::string& name, const Json& args) const {
  auto prepared = prepare(name, args);
  if (auto* message = std::get_if<std::string>(&prepared)) return Outcome::failure(*message);
  return std::get<PreparedCall>(prepared)();
}

}  // namespace volmar
