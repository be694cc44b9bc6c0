#pragma once
// Opening files, folders and web addresses; existence checks and folder listings.

#include "lib/command.hpp"

namespace vellora::commands {

CommandResult open_file(const Invoke& call);
CommandResult open_url(const Invoke& call);
CommandResult launch_ordx_file(const Invoke& call);
CommandResult check_folder_exists(const Invoke& call);
CommandResult check_file_exists(const Invoke& call);
CommandResult check_path_exists(const Invoke& call);
CommandResult get_files_by_extension(const Invoke& call);
CommandResult get_whitelisted_files(const Invoke& call);

}  // namespace vellora::commands
