#pragma once
// The developer test run.

#include "lib/command.hpp"

namespace vellora::commands {

CommandResult run_tests(const Invoke& call);

}  // namespace vellora::commands
