#include "lib/files.hpp"

namespace vellora::commands {

CommandResult open_file(const Invoke&) {
  return std::unexpected("open_file is not available yet");
}

CommandResult open_url(const Invoke&) {
  return std::unexpected("open_url is not available yet");
}

CommandResult launch_ordx_file(const Invoke&) {
  return std::unexpected("launch_ordx_file is not available yet");
}

CommandResult check_folder_exists(const Invoke&) {
  return std::unexpected("check_folder_exists is not available yet");
}

CommandResult check_file_exists(const Invoke&) {
  return std::unexpected("check_file_exists is not available yet");
}

CommandResult check_path_exists(const Invoke&) {
  return std::unexpected("check_path_exists is not available yet");
}

CommandResult get_files_by_extension(const Invoke&) {
  return std::unexpected("get_files_by_extension is not available yet");
}

CommandResult get_whitelisted_files(const Invoke&) {
  return std::unexpected("get_whitelisted_files is not available yet");
}

}  // namespace vellora::commands
