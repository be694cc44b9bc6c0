#include "lib/jobs.hpp"

namespace vellora::commands {

CommandResult get_projects(const Invoke&) {
  return std::unexpected("get_projects is not available yet");
}

CommandResult create_project(const Invoke&) {
  return std::unexpected("create_project is not available yet");
}

CommandResult update_project(const Invoke&) {
  return std::unexpected("update_project is not available yet");
}

CommandResult delete_project(const Invoke&) {
  return std::unexpected("delete_project is not available yet");
}

CommandResult bulk_delete_projects(const Invoke&) {
  return std::unexpected("bulk_delete_projects is not available yet");
}

CommandResult clear_all_projects(const Invoke&) {
  return std::unexpected("clear_all_projects is not available yet");
}

}  // namespace vellora::commands
