// The fatal start-up paths of the real program: each ends it with status 101 and its message on
// standard error, before any window is shown.

#include <unistd.h>

#include <filesystem>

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

platform::ProcessOutput start(const std::filesystem::path& data_home,
                              std::optional<std::string> display) {
  testing::ScopedEnv data("XDG_DATA_HOME", data_home.string());
  testing::ScopedEnv shown("DISPLAY", std::move(display));
  testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  auto ran = platform::run_process({program().string()});
  if (!ran) throw std::runtime_error(ran.error());
  return *ran;
}

TEST(Startup, DataFolderThatCannotBeCreatedStopsBeforeAnyWindow) {
  ASSERT_TRUE(std::filesystem::exists(program())) << program();
  testing::TempDir dir;
  testing::write_file(dir / "not-a-folder", "a regular file where the data folder should go");
  testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
  // A display that does not exist: reaching the window would fail differently.
  const auto ran = start(dir / "not-a-folder", ":987");
  EXPECT_EQ(ran.exit_code, 101);
  EXPECT_TRUE(ran.standard_error.starts_with("Failed to initialize database: "))
      << ran.standard_error;
  EXPECT_TRUE(ran.standard_output.empty());
}

TEST(Startup, NoDisplayStopsWhenTheApplicationIsBuilt) {
  testing::TempDir dir;
  testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
  const auto ran = start(dir.path(), std::nullopt);
  EXPECT_EQ(ran.exit_code, 101);
  EXPECT_EQ(ran.standard_error, "error while running the application: cannot open the display\n");
  // The database came first.
  EXPECT_TRUE(std::filesystem::exists(dir / "Vellora" / "vellora.db"));
}

}  // namespace
}  // namespace vellora
