// The fatal start-up paths of the real program: each ends it with status 101 and its message on
// standard error, before any window is shown.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

// The program beside the test programs' folder: BUILD/native/tests/X -> BUILD/vellora.
std::filesystem::path program() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path() /
         "vellora";
}

// Each fatal start-up path of the real program: status 101, its message first on standard
// error, nothing on standard output, and no window (the display is missing or does not exist).
TEST(Startup, FatalPathsEndTheProgramWith101AndTheirMessage) {
  ASSERT_TRUE(std::filesystem::exists(program())) << program();
  struct Case {
    std::string what;
    bool data_folder_blocked;  // a regular file where the data folder should go
    std::optional<std::string> display;
    std::string message;  // how standard error begins
    bool database_made;
  };
  const std::vector<Case> cases = {
      {"data folder cannot be made", true, ":987",
       "Failed to initialize database: cannot create the data folder ", false},
      {"no display", false, std::nullopt,
       "error while running the application: cannot open the display\n", true},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    if (c.data_folder_blocked) testing::write_file(dir / "Vellora", "not a folder");
    testing::ScopedEnv data("XDG_DATA_HOME", dir.path().string());
    testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    testing::ScopedEnv shown("DISPLAY", c.display);
    testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    auto ran = platform::run_process({program().string()});
    ASSERT_TRUE(ran) << c.what << ": " << ran.error();
    EXPECT_EQ(ran->exit_code, 101) << c.what;
    EXPECT_TRUE(ran->standard_error.starts_with(c.message))
        << c.what << ": " << ran->standard_error;
    EXPECT_EQ(ran->standard_output, "") << c.what;
    // The database comes first: it is there whenever its folder could be made.
    EXPECT_EQ(std::filesystem::exists(dir / "Vellora" / "vellora.db"), c.database_made) << c.what;
  }
}

}  // namespace
}  // namespace vellora
