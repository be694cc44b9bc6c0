#pragma once
// Window commands.

#include "lib/command.hpp"

namespace vellora::commands {

CommandResult focus_window(const Invoke& call);

}  // namespace vellora::commands
