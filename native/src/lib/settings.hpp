#pragma once
// The settings table: one text value per key.

#include "lib/command.hpp"

namespace vellora::commands {

CommandResult save_config(const Invoke& call);
CommandResult get_config(const Invoke& call);

}  // namespace vellora::commands
