#include "core/request_json.h"

#include <iterator>
#include <unordered_map>
#include <vector>

#include "core/decode.h"

namespace volmar {
namespace {

// Builds the value from the parser's events. nlohmann's own DOM builder inserts each key of
// an insertion-ordered object with a linear search (quadratic for one large object); here a
// hash index per open object finds repeated keys instead.
class LimitedBuilder {
 public:
  bool null() { return put(nullptr); }
  bool boolean(bool value) { return put(value); }
  bool number_integer(Json::number_integer_t value) { return put(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
  bool number_float(Json::number_float_t value, const std::string&) { return put(value); }
  bool string(std::string& value) { return put(std::move(value)); }
  bool binary(Json::binary_t& value) { return put(std::move(value)); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& key) {
    if (++keys_ > kMaxRequestKeys) {
      return refuse_limit("more than " + std::to_string(kMaxRequestKeys) + " keys");
    }
    key_ = std::move(key);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    return refuse(json_error_text(error));
  }

  Json take_root() { return std::move(root_); }
  RequestRefusal refusal() const { return {over_limit_, error_}; }

 private:
  struct Open {
    Json* value;
    std::unordered_map<std::string, std::size_t> index;  // objects: key -> position
  };

  bool refuse(std::string reason) {
    if (error_.empty()) error_ = std::move(reason);
    return false;
  }
  bool refuse_limit(std::string reason) {
    over_limit_ = true;
    return refuse(std::move(reason));
  }

  // Places `value` where the parser stands; answers where it now lives.
  Json* place(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Open& parent = open_.back();
    if (parent.value->is_array()) {
      auto& items = parent.value->get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    auto& members = parent.value->get_ref<Json::object_t&>();
    const auto [found, added] = parent.index.try_emplace(key_, members.size());
    if (!added) {
      Json& earlier = std::next(members.begin(), static_cast<long>(found->second))->second;
      earlier = std::move(value);
      return &earlier;
    }
    // Appending without the object's own key search: the index above has done it.
    members.Container::emplace_back(std::move(key_), std::move(value));
    return &members.back().second;
  }

  bool put(Json&& value) {
    place(std::move(value));
    return true;
  }

  bool open(Json&& container) {
    if (open_.size() >= kMaxRequestDepth) {
      return refuse_limit("nested deeper than " + std::to_string(kMaxRequestDepth) + " levels");
    }
    // The parent is not touched again until this child closes, so the pointer stays valid.
    open_.push_back({place(std::move(container)), {}});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Open> open_;
  std::string key_;
  std::size_t keys_ = 0;
  std::string error_;
  bool over_limit_ = false;
};

}  // namespace

std::variant<Json, RequestRefusal> read_request_json(std::string_view text) {
  if (text.size() > kMaxRequestBytes) {
    return RequestRefusal{true, "larger than " + std::to_string(kMaxRequestBytes) + " bytes"};
  }
  LimitedBuilder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    return builder.refusal();
  }
  return builder.take_root();
}

}  // namespace volmar
