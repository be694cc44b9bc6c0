#pragma once
// The developer test run: starts the project's test runner and summarises what it printed.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/command.hpp"

namespace vellora::test_run {

struct TestResult {
  std::string name;
  std::string status;  // "passed", "failed" or "ignored"
  std::string duration = "N/A";
  std::optional<std::string> error_message;
};

struct TestRunSummary {
  std::uint32_t total_tests = 0;
  std::uint32_t passed = 0;
  std::uint32_t failed = 0;
  std::uint32_t ignored = 0;
  std::string duration;
  std::vector<TestResult> tests;

  Value to_json() const;
};

// Reads the runner's output line by line: every "test NAME ... ok|FAILED|ignored" line becomes an
// entry, and the last "test result:" line sets the three counts. The duration is left empty.
TestRunSummary scan_test_output(std::string_view output);

// Runs the project's test runner in the current folder and summarises what it printed.
std::expected<TestRunSummary, std::string> run_here();

}  // namespace vellora::test_run

namespace vellora::commands {

CommandResult run_tests(const Invoke& call);

}  // namespace vellora::commands
