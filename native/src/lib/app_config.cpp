#include "lib/app_config.hpp"

namespace vellora::commands {

CommandResult get_app_configuration(const Invoke&) {
  return std::unexpected("get_app_configuration is not available yet");
}

CommandResult update_app_configuration(const Invoke&) {
  return std::unexpected("update_app_configuration is not available yet");
}

}  // namespace vellora::commands
