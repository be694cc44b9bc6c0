#pragma once
// The settings table: one text value per key. The process knows no key of its own; the page
// decides what each one means.

#include <expected>
#include <optional>
#include <string>

#include "base/task.hpp"
#include "lib/command.hpp"
#include "sql/pool.hpp"

namespace vellora::settings {

// Writes the key's row, replacing any earlier one; no value stores NULL.
Task<std::expected<void, std::string>> store(sql::Pool& pool, std::string key,
                                             std::optional<std::string> value);
// The key's value; no value when the key has no row, the empty text when its value is NULL.
Task<std::expected<std::optional<std::string>, std::string>> load(sql::Pool& pool, std::string key);

}  // namespace vellora::settings

namespace vellora::commands {

Task<CommandResult> save_config(const Invoke& call);
Task<CommandResult> get_config(const Invoke& call);

}  // namespace vellora::commands
