
#include <gtest/gtest.h>

#include "lib/test_run.hpp"
#include "support/answer.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using test_run::scan_test_output;
using testing::make_call;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_executable;

// Each test as "name:status"; only a failed test carries the fixed failure message.
std::vector<std::string> entries(const test_run::TestRunSummary& summary) {
  std::vector<std::string> list;
  for (const auto& test : summary.tests) {
    EXPECT_EQ(test.duration, "N/A");
    EXPECT_EQ(test.error_message.has_value(), test.status == "failed");
    if (test.error_message) {
      EXPECT_EQ(*test.error_message, "Test failed - check logs for details");
    }
    list.push_back(test.name + ":" + test.status);
  }
  return list;
}

struct Sample {
  std::string output;
  std::vector<std::string> tests;
  std::uint32_t passed, failed, ignored;
};

TEST(TestRunScan, ReadsTestLinesAndTheLastSummaryLine) {
  const std::vector<Sample> samples = {
      {"running 3 tests\n"
       "test a::one ... ok\n"
       "test a::two ... FAILED\n"
       "test a::three ... ignored\n"
       "\n"
       "test result: FAILED. 1 passed; 1 failed; 1 ignored; 0 measured; 0 filtered out\n",
       {"a::one:passed", "a::two:failed", "a::three:ignored"},
       1,
       1,
       1},
      // Several groups: the tests of both, the counts of the second.
      {"test x ... ok\ntest result: ok. 5 passed; 0 failed; 2 ignored\n"
       "test y ... FAILED\ntest result: FAILED. 0 passed; 1 failed; 0 ignored",
       {"x:passed", "y:failed"},
       0,
       1,
       0},
      // Without " failed" the whole line's last word counts, or 0 when it is no number.
      {"test result: ok. 3 passed; 1 ignored; 7\n", {}, 3, 7, 1},
      {"test result: ok. 3 passed; 1 ignored; done\n", {}, 3, 0, 1},
      // A plus sign is allowed; anything else that is not a 32-bit number reads as 0.
      {"test result: ok. +4 passed; -1 failed; 4294967296 ignored\n", {}, 4, 0, 0},
      {"test result: ok. 4294967295 passed; 2x failed; +ignored ignored\n", {}, 4294967295u, 0, 0},
      // No word before a marker keeps the earlier count.
      {"test result: 5 passed; 6 failed; 7 ignored\n passed failed ignored test result:\n",
       {},
       5,
       0,
       0},
      // Three words, no name: no entry. Both markers: passed. Marker case matters.
      {"test ... ok\ntest both ... ok ... FAILED\ntest lower ... failed\ntest z ... okay\n",
       {"both:passed", "z:passed"},
       0,
       0,
       0},
      // Only lines that start with "test "; carriage returns before line feeds are dropped, and a
      // last line without a line feed still counts.
      {"  test indented ... ok\nTest upper ... ok\ntest crlf ... ok\r\ntest last ... ignored",
       {"crlf:passed", "last:ignored"},
       0,
       0,
       0},
      {"Compiling...\n{\"reason\":\"build-finished\"}\n\n", {}, 0, 0, 0},
      {"", {}, 0, 0, 0},
  };
  for (const auto& [output, tests, passed, failed, ignored] : samples) {
    const auto summary = scan_test_output(output);
    EXPECT_EQ(entries(summary), tests) << output;
    EXPECT_EQ(summary.passed, passed) << output;
    EXPECT_EQ(summary.failed, failed) << output;
    EXPECT_EQ(summary.ignored, ignored) << output;
    EXPECT_EQ(summary.total_tests, passed + failed + ignored) << output;
  }
}

TEST(TestRunScan, SplitsWordsAtUnicodeWhiteSpace) {
  // A no-break space and an ideographic space separate words like a blank does.
  const auto summary =
      scan_test_output("test name\u00A0x ... ok\ntest result: ok.\u30002 passed; 0 failed");
  EXPECT_EQ(entries(summary), std::vector<std::string>{"name:passed"});
  EXPECT_EQ(summary.passed, 2u);
}

TEST(TestRunScan, WritesTheSummaryWithItsKeysInOrder) {
  auto summary = scan_test_output("test t ... FAILED\ntest result: 0 passed; 1 failed; 0 ignored");
  summary.duration = "0.50s";
  EXPECT_EQ(summary.to_json().dump(),
            R"({"total_tests":1,"passed":0,"failed":1,"ignored":0,"duration":"0.50s","tests":)"
            R"([{"name":"t","status":"failed","duration":"N/A",)"
            R"("error_message":"Test failed - check logs for details"}]})");
}

// A stand-in for the test runner, first on the search path, that records how it was started.
class RunTests : public ::testing::Test {
 protected:
  TempDir bin;
  TempDir work;
  ScopedEnv path{"PATH", bin.path().string()};
  fs::path previous = fs::current_path();

  void SetUp() override { fs::current_path(work.path()); }
  void TearDown() override { fs::current_path(previous); }

  void install_runner(const std::string& script) {
    write_executable(bin / "ctest", "#!/bin/sh\n" + script);
  }
  static testing::Answer run() { return commands::run_tests(make_call("run_tests").invoke); }
};

TEST_F(RunTests, StartsTheRunnerHereAndScansItsOutputThenItsErrors) {
  install_runner(
      "pwd > runner.cwd\n"
      "printf '%s\\n' \"$@\" > runner.args\n"
      "printf 'test 1\\n1: test A.one ... ok\\n1: test result: ok. 1 passed; 0 failed; 0 "
      "ignored\\n'\n"
      "printf '12: test B.t\\377o ... FAILED\\n'\n"
      "printf 'test result: FAILED. 3 passed; 2 failed; 1 ignored\\n' >&2\n"
      "exit 1\n");
  auto answer = run();
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(read_file(work / "runner.cwd"), fs::canonical(work.path()).string() + "\n");
  EXPECT_EQ(read_file(work / "runner.args"), "--test-dir\nbuild\n--verbose\n");

  const Value summary = *answer;
  EXPECT_EQ(summary["total_tests"], 6);
  EXPECT_EQ(summary["passed"], 3);
  EXPECT_EQ(summary["failed"], 2);
  EXPECT_EQ(summary["ignored"], 1);
  ASSERT_EQ(summary["tests"].size(), 2u);
  EXPECT_EQ(summary["tests"][0]["name"], "A.one");
  EXPECT_EQ(summary["tests"][1]["name"], "B.t\uFFFDo");  // invalid UTF-8 replaced
  EXPECT_EQ(summary["tests"][1]["status"], "failed");
  // Whole seconds, a point, exactly two decimals, then "s" (for example 0.42s).
  const std::string duration = summary["duration"];
  const auto point = duration.find('.');
  ASSERT_NE(point, std::string::npos) << duration;
  EXPECT_GT(point, 0u) << duration;
  EXPECT_EQ(duration.size(), point + 4) << duration;
  EXPECT_EQ(duration.back(), 's') << duration;
  const std::string digits = duration.substr(0, point) + duration.substr(point + 1, 2);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << duration;
}

// A test that prints a NUL byte must not hide the lines that the run prints after it.
TEST_F(RunTests, ReadsEveryByteTheRunnerWrote) {
  install_runner(
      "printf '1: test A.before ... ok\\n1: \\000stray\\n1: test B.after ... FAILED\\n'\n"
      "printf 'test result: FAILED. 1 passed; 1 failed; 0 ignored\\n'\n");
  const Value summary = *run();
  ASSERT_EQ(summary["tests"].size(), 2u) << summary.dump();
  EXPECT_EQ(summary["tests"][1]["name"], "B.after");
  EXPECT_EQ(summary["failed"], 1);
}

TEST_F(RunTests, ReportsARunnerThatCannotBeStarted) {
  auto answer = run();  // nothing named ctest on the search path
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().starts_with("Failed to execute ctest --test-dir build: "))
      << answer.error();
  EXPECT_GT(answer.error().size(),
            std::string("Failed to execute ctest --test-dir build: ").size());
}

TEST_F(RunTests, ReportsACurrentDirectoryThatIsGone) {
  install_runner("touch started\n");
  const fs::path gone = work / "gone";
  fs::create_directory(gone);
  fs::current_path(gone);
  fs::remove(gone);
  auto answer = run();
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().starts_with("Failed to get current directory: ")) << answer.error();
}

}  // namespace
}  // namespace vellora
