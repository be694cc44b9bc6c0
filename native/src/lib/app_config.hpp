#pragma once
// The application configuration file config.json.

#include "lib/command.hpp"

namespace vellora::commands {

CommandResult get_app_configuration(const Invoke& call);
CommandResult update_app_configuration(const Invoke& call);

}  // namespace vellora::commands
