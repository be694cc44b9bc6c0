#pragma once
// Starting a program with an argument vector (never through a shell), waiting for it and
// collecting what it wrote.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellora::platform {

struct ProcessOutput {
  int exit_code = -1;  // -1 when the program did not exit normally (killed by a signal)
  std::string standard_output;
  std::string standard_error;
};

// Runs argv[0] (looked up on PATH) with the rest as its arguments, with no input, and waits for
// it to end. Fails with the system's text when the program cannot be started.
std::expected<ProcessOutput, std::string> run_process(
    const std::vector<std::string>& argv,
    const std::optional<std::filesystem::path>& working_dir = std::nullopt);

}  // namespace vellora::platform
