// The command bridge's registry: name -> argument decoder -> body.
// Both transports (desktop web view, browser-mode HTTP) dispatch through one table,
// so a command behaves the same everywhere.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/caller_gone.h"

namespace volmar {

using Json = nlohmann::ordered_json;

// What a command answers: a JSON value or exactly one human-readable message. A value may
// carry bytes (a preview's pixels) that belong in it under `bytes_key`: a transport that can
// send bytes as they are sends them beside the rest of the value, one that sends text writes
// them into it in base64 (`value_as_text`).
struct Outcome {
  bool ok = false;
  Json value;
  std::string error;
  std::string bytes_key;  // empty when the value carries no bytes
  std::string bytes;

  static Outcome success(Json v) { return {true, std::move(v), {}, {}, {}}; }
  static Outcome success(Json v, std::string key, std::string bytes) {
    return {true, std::move(v), {}, std::move(key), std::move(bytes)};
  }
  static Outcome failure(std::string message) {
    return {false, nullptr, std::move(message), {}, {}};
  }

  bool has_bytes() const { return !bytes_key.empty(); }
  // The whole value, its bytes in base64 under their key.
  Json value_as_text() &&;
};

std::string base64(std::string_view bytes);

// A call whose arguments were decoded; running it executes the body (on a worker).
using PreparedCall = std::function<Outcome()>;

class CommandTable {
 public:
  // Registers `name` once. `decode` reads the argument object (throwing DecodeError from
  // core/decode.h for a missing or wrong-typed key) and returns the body bound to its
  // arguments.
  using Decoder = std::function<PreparedCall(const Json& args)>;
  void add(const std::string& name, Decoder decode);
  // The same for a body that waits its turn: it may ask whether its caller is still there.
  using CallerDecoder = std::function<PreparedCall(const Json& args, CallerGone caller_gone)>;
  void add(const std::string& name, CallerDecoder decode);

  // Decodes before anything runs: an unknown name or a bad argument answers the
  // bridge's own message; otherwise the prepared body. Without `caller_gone` the caller stays.
  std::variant<PreparedCall, std::string> prepare(const std::string& name, const Json& args,
                                                  CallerGone caller_gone = nullptr) const;

  // prepare + run on the calling thread.
  Outcome call(const std::string& name, const Json& args) const;

 private:
  std::map<std::string, CallerDecoder, std::less<>> decoders_;
};

}  // namespace volmar
