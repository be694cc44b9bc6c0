#pragma once
// The application configuration file config.json: the default project folder and the backup
// flag, kept in the user's roaming configuration folder.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "lib/command.hpp"

namespace vellora::app_config {

struct AppConfig {
  std::optional<std::string> default_project_folder;
  bool auto_backup = true;

  // Keys in declaration order, which is also the order in the file.
  Value to_json() const;
};

// Reads the file's text: an object by its keys (unknown keys skipped, each field at most once,
// `auto_backup` required) or an array of the two values in order. A refusal is the JSON reader's
// message, for example "missing field `auto_backup`".
std::expected<AppConfig, std::string> parse_app_config(std::string_view text);

}  // namespace vellora::app_config

namespace vellora::commands {

CommandResult get_app_configuration(const Invoke& call);
CommandResult update_app_configuration(const Invoke& call);

}  // namespace vellora::commands
