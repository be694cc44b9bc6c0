#pragma once
// Job commands over the projects table.

#include "lib/command.hpp"

namespace vellora::commands {

CommandResult get_projects(const Invoke& call);
CommandResult create_project(const Invoke& call);
CommandResult update_project(const Invoke& call);
CommandResult delete_project(const Invoke& call);
CommandResult bulk_delete_projects(const Invoke& call);
CommandResult clear_all_projects(const Invoke& call);

}  // namespace vellora::commands
