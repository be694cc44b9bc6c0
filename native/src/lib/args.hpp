#pragma once
// Reading a command's arguments from its call by the channel's rules. Every failure is the
// complete text that rejects the call: "invalid args `KEY` for command `NAME`: REASON".

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/invoke.hpp"

namespace vellora::args {

template <class T>
using Read = std::expected<T, std::string>;

// How the JSON reader names a value it did not expect: "null", "boolean `true`", "integer `5`",
// "floating point `2.5`", "string \"text\"", "sequence", "map".
std::string describe(const nlohmann::json& value);
// "invalid type: FOUND, expected EXPECTED"
std::string invalid_type(const nlohmann::json& found, std::string_view expected);

// A JSON string, taken unchanged.
Read<std::string> text(const framework::Invoke& call, std::string_view key);
// Absent key or null: no value; a string: that text.
Read<std::optional<std::string>> optional_text(const framework::Invoke& call, std::string_view key);
// A JSON array of strings, possibly empty.
Read<std::vector<std::string>> text_list(const framework::Invoke& call, std::string_view key);
// Any JSON value, null included; the key must be present. Points into the call's arguments.
Read<const nlohmann::json*> value(const framework::Invoke& call, std::string_view key);

// A record read from the key's value by its own reader, whose error text is wrapped like the
// others. The key must be present.
template <class T>
Read<T> record(const framework::Invoke& call, std::string_view key,
               const std::function<Read<T>(const nlohmann::json&)>& reader);

namespace detail {
// The value under the key, or the wrapped error (missing key, bytes payload).
Read<const nlohmann::json*> find(const framework::Invoke& call, std::string_view key,
                                 bool required);
std::string wrap(const framework::Invoke& call, std::string_view key, std::string_view reason);
}  // namespace detail

template <class T>
Read<T> record(const framework::Invoke& call, std::string_view key,
               const std::function<Read<T>(const nlohmann::json&)>& reader) {
  auto found = detail::find(call, key, true);
  if (!found) return std::unexpected(found.error());
  auto parsed = reader(**found);
  if (!parsed) return std::unexpected(detail::wrap(call, key, parsed.error()));
  return parsed;
}

}  // namespace vellora::args
