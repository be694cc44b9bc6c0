/*
 * Runs ctest in the current directory and turns its output into a summary for the run_tests
 * command. The ctest prefixes "N: " are stripped so the lines read as the test programs printed
 * them. Lines such as "test name ... ok" add entries to the test list, while "test result:" lines
 * set the passed, failed and ignored counts. total_tests is the sum of those counts, so it can
 * differ from the number of listed tests.
 */
#include "lib/test_run.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <filesystem>

#include "base/utf8.hpp"
#include "lib/white_space.hpp"
#include "platform/process.hpp"

namespace vellora::test_run {
namespace {

// The count word before a marker: an optional plus sign and decimal digits that fit in 32 bits,
// else 0; no word at all keeps the count.
void read_count(std::string_view line, std::string_view marker, std::uint32_t& count) {
  // For "test result: ok. 12 passed; 1 failed; 0 ignored", the " passed" marker leaves "test
  // result: ok. 12" and the last word there is "12". When a marker is missing, find gives npos and
  // the whole line is used, whose last word, such as "out;", reads as 0.
  const auto words = text::split_words(line.substr(0, line.find(marker)));
  if (words.empty()) return;
  std::string_view word = words.back();
  if (word.starts_with('+')) word.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must parse: "+7" gives 7, "ok." gives 0, and 99999999999, which overflows,
  // gives 0.
  count = (error == std::errc() && end == word.data() + word.size() && !word.empty()) ? value : 0;
}

void scan_line(std::string_view line, TestRunSummary& summary) {
  // Each result line sets the counts again, so with several test programs the last result line
  // decides them.
  if (line.find("test result:") != std::string_view::npos) {
    read_count(line, " passed", summary.passed);
    read_count(line, " failed", summary.failed);
    read_count(line, " ignored", summary.ignored);
    return;
  }
  const bool ok = line.find(" ... ok") != std::string_view::npos;
  const bool failed = line.find(" ... FAILED") != std::string_view::npos;
  const bool ignored = line.find(" ... ignored") != std::string_view::npos;
  // "test parser::reads_dates ... ok" qualifies, because it starts with "test " and holds a
  // marker.
  if (!line.starts_with("test ") || !(ok || failed || ignored)) return;
  const auto words = text::split_words(line);
  // The four words are "test", the name, "...", and the status word.
  if (words.size() < 4) return;
  TestResult result;
  result.name = std::string(words[1]);
  // If a line holds several markers, ok wins over FAILED, and FAILED wins over ignored.
  result.status = ok ? "passed" : failed ? "failed" : "ignored";
  // No detail is taken from the output; the duration of each test keeps its default.
  if (result.status == "failed") result.error_message = "Test failed - check logs for details";
  summary.tests.push_back(std::move(result));
}

}  // namespace

Value TestRunSummary::to_json() const {
  Value list = Value::array();
  for (const TestResult& test : tests) {
    list.push_back(Value{
        {"name", test.name},
        {"status", test.status},
        {"duration", test.duration},
        {"error_message", optional_value(test.error_message)},
    });
  }
  return Value{
      {"total_tests", total_tests}, {"passed", passed},     {"failed", failed},
      {"ignored", ignored},         {"duration", duration}, {"tests", std::move(list)},
  };
}

TestRunSummary scan_test_output(std::string_view output) {
  TestRunSummary summary;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    // Only a line that ended in a newline loses a trailing carriage return; a final line without a
    // newline keeps it.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    scan_line(line, summary);
  }
  // The total comes from the result-line counts, not from the number of listed tests.
  summary.total_tests = summary.passed + summary.failed + summary.ignored;
  return summary;
}

namespace {

// The project's test runner and its test command, run in the current directory.
const std::vector<std::string> kRunner = {"ctest", "--test-dir", "build", "--verbose"};
constexpr std::string_view kRunnerName = "ctest --test-dir build";

// ctest puts "N: " before every line that test N printed; the test programs' own lines are
// what the scan reads.
std::string without_test_numbers(std::string_view output) {
  std::string lines;
  lines.reserve(output.size());
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    // Each piece keeps its newline, so joining the pieces back preserves the line breaks.
    std::string_view line = output.substr(0, end == std::string_view::npos ? end : end + 1);
    output.remove_prefix(line.size());
    const std::size_t digits = line.find_first_not_of("0123456789");
    // "3: test a ... ok" becomes "test a ... ok"; a line with no leading digits, or whose digits
    // are not followed by ": ", is kept as it is.
    if (digits > 0 && digits != std::string_view::npos && line.substr(digits).starts_with(": ")) {
      line.remove_prefix(digits + 2);
    }
    lines += line;
  }
  return lines;
}

// Always with a decimal point: the window's toolkit may have switched the C locale.
std::string seconds_text(std::chrono::steady_clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  char text[32];
  // std::to_chars ignores the locale, so 3.14159 seconds always comes out as "3.14s".
  const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 2);
  return std::string(text, end.ptr) + "s";
}

}  // namespace

std::expected<TestRunSummary, std::string> run_here() {
  const auto start = std::chrono::steady_clock::now();
  std::error_code error;
  // The error_code overload reports failure instead of throwing.
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) return std::unexpected("Failed to get current directory: " + error.message());

  auto output = platform::run_process(kRunner, directory);
  if (!output) {
    // The message names the runner, for example "Failed to execute ctest --test-dir build: ...".
    return std::unexpected("Failed to execute " + std::string(kRunnerName) + ": " + output.error());
  }
  // Standard output first: that is where ctest relays what the tests printed.
  auto summary = scan_test_output(without_test_numbers(utf8::lossy(output->standard_output) + "\n" +
                                                       utf8::lossy(output->standard_error)));
  // The duration covers finding the directory, running ctest and scanning its output.
  summary.duration = seconds_text(std::chrono::steady_clock::now() - start);
  return summary;
}

}  // namespace vellora::test_run

namespace vellora::commands {

CommandResult run_tests(const Invoke&) {
  auto summary = test_run::run_here();
  if (!summary) return std::unexpected(std::move(summary.error()));
  // A failure to get the directory or start ctest is the command's error; failing tests still
  // answer a summary.
  return summary->to_json();
}

}  // namespace vellora::commands
