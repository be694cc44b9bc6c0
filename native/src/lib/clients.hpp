#pragma once
// Client commands over the clients table.

#include "lib/command.hpp"

namespace vellora::commands {

CommandResult get_clients(const Invoke& call);
CommandResult create_client(const Invoke& call);
CommandResult update_client(const Invoke& call);
CommandResult delete_client(const Invoke& call);
CommandResult cleanup_duplicate_clients(const Invoke& call);

}  // namespace vellora::commands
