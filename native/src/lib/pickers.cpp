#include "lib/pickers.hpp"

namespace vellora::commands {

CommandResult browse_folder(const Invoke&) {
  return std::unexpected("browse_folder is not available yet");
}

CommandResult browse_job_folder(const Invoke&) {
  return std::unexpected("browse_job_folder is not available yet");
}

CommandResult browse_hub_link_file(const Invoke&) {
  return std::unexpected("browse_hub_link_file is not available yet");
}

CommandResult browse_hub_link_folder(const Invoke&) {
  return std::unexpected("browse_hub_link_folder is not available yet");
}

}  // namespace vellora::commands
