/*
 * Builds the error texts for argument checks and pulls typed values out of a command call's JSON
 * arguments. Every reader goes through detail::find, which locates the key, and detail::wrap,
 * which prefixes any failure with the key and command name.
 */
#include "lib/args.hpp"

#include <string>

namespace vellora::args {

using nlohmann::json;

std::string describe(const json& value) {
  // Scalars show their value as JSON prints it, e.g. integer `5` or a quoted string; containers
  // show only their kind, and the remaining kinds (binary and discarded) read "bytes".
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case json::value_t::string:
      return "string " + value.dump();
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "bytes";
  }
}

std::string invalid_type(const json& found, std::string_view expected) {
  return "invalid type: " + describe(found) + ", expected " + std::string(expected);
}

namespace detail {

std::string wrap(const framework::Invoke& call, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + call.command +
         "`: " + std::string(reason);
}

Read<const json*> find(const framework::Invoke& call, std::string_view key, bool required) {
  // A bytes payload has no keys, so every lookup on it fails, even for an optional key.
  const auto* args = std::get_if<json>(&call.args);
  if (!args) {
    return std::unexpected(wrap(call, key,
                                "command " + call.command + " expected a value for key " +
                                    std::string(key) + " but the IPC call used a bytes payload"));
  }
  // Arguments that are not an object are treated as lacking the key rather than refused for their
  // type.
  if (args->is_object()) {
    auto it = args->find(key);
    if (it != args->end()) return &*it;
  }
  // A missing optional key yields a null pointer, which optional_text reads as no value.
  if (!required) return nullptr;
  return std::unexpected(
      wrap(call, key, "command " + call.command + " missing required key " + std::string(key)));
}

}  // namespace detail

Read<std::string> text(const framework::Invoke& call, std::string_view key) {
  auto found = detail::find(call, key, true);
  if (!found) return std::unexpected(found.error());
  const json& v = **found;
  if (!v.is_string()) return std::unexpected(detail::wrap(call, key, invalid_type(v, "a string")));
  return v.get<std::string>();
}

Read<std::optional<std::string>> optional_text(const framework::Invoke& call,
                                               std::string_view key) {
  auto found = detail::find(call, key, false);
  if (!found) return std::unexpected(found.error());
  // Null and absence both give an empty optional, so a caller cannot tell them apart.
  if (*found == nullptr || (*found)->is_null()) return std::optional<std::string>();
  const json& v = **found;
  if (!v.is_string()) return std::unexpected(detail::wrap(call, key, invalid_type(v, "a string")));
  return std::optional<std::string>(v.get<std::string>());
}

Read<std::vector<std::string>> text_list(const framework::Invoke& call, std::string_view key) {
  auto found = detail::find(call, key, true);
  if (!found) return std::unexpected(found.error());
  const json& v = **found;
  if (!v.is_array()) return std::unexpected(detail::wrap(call, key, invalid_type(v, "a sequence")));
  std::vector<std::string> items;
  items.reserve(v.size());
  // The first non-string element fails the whole list, and the message describes that element, not
  // the array.
  for (const json& item : v) {
    if (!item.is_string()) {
      return std::unexpected(detail::wrap(call, key, invalid_type(item, "a string")));
    }
    items.push_back(item.get<std::string>());
  }
  return items;
}

// The pointer refers into call.args, so it is valid only while the call lives.
Read<const json*> value(const framework::Invoke& call, std::string_view key) {
  return detail::find(call, key, true);
}

}  // namespace vellora::args
