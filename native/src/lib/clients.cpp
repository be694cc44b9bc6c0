#include "lib/clients.hpp"

namespace vellora::commands {

CommandResult get_clients(const Invoke&) {
  return std::unexpected("get_clients is not available yet");
}

CommandResult create_client(const Invoke&) {
  return std::unexpected("create_client is not available yet");
}

CommandResult update_client(const Invoke&) {
  return std::unexpected("update_client is not available yet");
}

CommandResult delete_client(const Invoke&) {
  return std::unexpected("delete_client is not available yet");
}

CommandResult cleanup_duplicate_clients(const Invoke&) {
  return std::unexpected("cleanup_duplicate_clients is not available yet");
}

}  // namespace vellora::commands
