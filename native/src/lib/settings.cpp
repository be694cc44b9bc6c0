#include "lib/settings.hpp"

namespace vellora::commands {

CommandResult save_config(const Invoke&) {
  return std::unexpected("save_config is not available yet");
}

CommandResult get_config(const Invoke&) {
  return std::unexpected("get_config is not available yet");
}

}  // namespace vellora::commands
