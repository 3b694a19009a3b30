/*
 * Looks up keys in JSON objects and checks their types, throwing a DecodeError that names the full
 * key. The typed readers go through `require`, which first checks that it was given an object.
 * They answer references into that object, valid only while it lives unchanged.
 */
#include "core/decode.h"

namespace volmar {

namespace {

// With `where` "files[2]" and key "path" this gives "files[2].path"; with an empty `where`, just
// "path".
std::string key_name(std::string_view where, std::string_view key) {
  std::string name(where);
  if (!name.empty()) name += '.';
  name += key;
  return name;
}

[[noreturn]] void wrong_type(std::string_view name, std::string_view expected, const Json& value) {
  throw DecodeError("'" + std::string(name) + "' must be " + std::string(expected) + ", not " +
                    value.type_name());
}

}  // namespace

const Json& require(const Json& object, std::string_view key, std::string_view where) {
  require_object(object, where);
  const auto found = object.find(key);
  // A key holding null counts as present; the typed readers then refuse it by type.
  if (found == object.end()) {
    throw DecodeError("missing key '" + key_name(where, key) + "'");
  }
  return *found;
}

const std::string& require_string(const Json& object, std::string_view key,
                                  std::string_view where) {
  const Json& value = require(object, key, where);
  if (!value.is_string()) wrong_type(key_name(where, key), "a string", value);
  return value.get_ref<const std::string&>();
}

const Json& require_array(const Json& object, std::string_view key, std::string_view where) {
  const Json& value = require(object, key, where);
  if (!value.is_array()) wrong_type(key_name(where, key), "an array", value);
  return value;
}

void require_object(const Json& value, std::string_view where) {
  if (value.is_object()) return;
  // The top level has no name to quote, so it gets its own wording.
  if (where.empty()) {
    throw DecodeError(std::string("expected an object, not ") + value.type_name());
  }
  wrong_type(where, "an object", value);
}

std::string json_error_text(const std::exception& error) {
  std::string_view text = error.what();
  if (text.starts_with("[json.exception.")) {
    const auto end = text.find("] ");
    // Skips the bracket and the blank after it. Text without the tag or its end passes unchanged.
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace volmar
