#include "lib/test_run.hpp"

namespace vellora::commands {

CommandResult run_tests(const Invoke&) {
  return std::unexpected("run_tests is not available yet");
}

}  // namespace vellora::commands
