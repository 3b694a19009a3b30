#include "core/command_table.h"

#include <exception>

#include "core/decode.h"

namespace volmar {

void CommandTable::add(const std::string& name, Decoder decode) {
  const bool added = decoders_.emplace(name, std::move(decode)).second;
  if (!added) throw std::logic_error("command registered twice: " + name);
}

std::variant<PreparedCall, std::string> CommandTable::prepare(const std::string& name,
                                                              const Json& args) const {
  const auto found = decoders_.find(name);
  if (found == decoders_.end()) return "Unknown command: " + name;
  try {
    // A call without an argument object is a call with an empty one.
    if (!args.is_null()) require_object(args, {});
    PreparedCall body = found->second(args.is_null() ? Json::object() : args);
    // A body answers a value or a message; nothing it throws may take a worker down.
    return [name, body = std::move(body)] {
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

Outcome CommandTable::call(const std::string& name, const Json& args) const {
  auto prepared = prepare(name, args);
  if (auto* message = std::get_if<std::string>(&prepared)) return Outcome::failure(*message);
  return std::get<PreparedCall>(prepared)();
}

}  // namespace volmar
