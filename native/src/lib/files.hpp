#pragma once
// Opening files, folders and web addresses; existence checks and folder listings: the work on
// the file system and the desktop, then the commands over it.

#include <expected>
#include <string>
#include <vector>

#include "lib/command.hpp"

namespace vellora::files {

using Text = std::expected<std::string, std::string>;

// Opens an allowed file (or a folder) with the desktop's program for it, else through the
// desktop's own opener; answers the confirmation with the canonical path.
Text open_path(const std::string& path);
// Opens an http or https address in the browser.
Text open_web_address(const std::string& url);
// Shows the file selected in the file manager.
Text show_in_file_manager(const std::string& file);
// "not_found", "file", "folder" or "unknown".
std::string path_kind_name(const std::string& path);
// The names in the folder whose extension is the given one (allowed types only), in byte order.
std::expected<std::vector<std::string>, std::string> names_with_extension(
    const std::string& directory, const std::string& extension);
// The names of the folder's files of an allowed type, in byte order.
std::expected<std::vector<std::string>, std::string> allowed_file_names(
    const std::string& directory);

}  // namespace vellora::files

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
