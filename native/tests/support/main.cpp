// The test main: GoogleTest's own report, plus one line per test and a closing summary in the
// form that the in-app developer test run reads ("test NAME ... ok", "test result: ...").

#include <cstdio>

#include <gtest/gtest.h>

namespace {

class LineReport : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const char* outcome = info.result()->Skipped()  ? "ignored"
                          : info.result()->Passed() ? "ok"
                                                    : "FAILED";
    std::printf("test %s.%s ... %s\n", info.test_suite_name(), info.name(), outcome);
  }
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    std::printf("test result: %s. %d passed; %d failed; %d ignored; 0 measured; 0 filtered out\n",
                unit.Passed() ? "ok" : "FAILED", unit.successful_test_count(),
                unit.failed_test_count(), unit.skipped_test_count());
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new LineReport);
  return RUN_ALL_TESTS();
}
