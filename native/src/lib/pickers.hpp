#pragma once
// Native folder and file pickers.

#include "lib/command.hpp"

namespace vellora::commands {

CommandResult browse_folder(const Invoke& call);
CommandResult browse_job_folder(const Invoke& call);
CommandResult browse_hub_link_file(const Invoke& call);
CommandResult browse_hub_link_folder(const Invoke& call);

}  // namespace vellora::commands
