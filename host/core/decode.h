// Typed reads from JSON objects that fail with a message naming the key, so a bad argument
// or a bad project file is reported before any work starts.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/command_table.h"

namespace volmar {

class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `where` is the dotted name of `object` itself ("" for the top level, "projectData",
// "files[2]"), so messages name the full key: "missing key 'projectData.name'".
const Json& require(const Json& object, std::string_view key, std::string_view where = {});
const std::string& require_string(const Json& object, std::string_view key,
                                  std::string_view where = {});
const Json& require_array(const Json& object, std::string_view key, std::string_view where = {});
void require_object(const Json& value, std::string_view where);

// A JSON library error's description without the library's "[json.exception...] " tag.
std::string json_error_text(const std::exception& error);

}  // namespace volmar
