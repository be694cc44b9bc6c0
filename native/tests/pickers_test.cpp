// The pickers against a recording fake of zenity first on PATH: it answers a path, closes
// without a choice, or stays open until the test lets it go.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/pickers.hpp"
#include "support/answer.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Answer;
using testing::read_lines;
using testing::run;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_executable;
using testing::write_file;

using Lines = std::vector<std::string>;

// This is the filter zenity gets for link files. Each extension is written as bracketed letter
// pairs so that matching ignores case: *.[pP][dD][fF] matches both plan.pdf and Plan.PDF.
const std::string kWhitelistedFilter =
    "--file-filter=Whitelisted Files | *.[pP][dD][fF] *.[dD][oO][cC][xX] *.[xX][lL][sS][xX] "
    "*.[pP][pP][tT][xX] *.[tT][xX][tT] *.[mM][dD] *.[jJ][pP][gG] *.[jJ][pP][eE][gG] *.[pP][nN][gG] "
    "*.[gG][iI][fF] *.[bB][mM][pP] *.[sS][kK][pP] *.[dD][wW][gG] *.[dD][xX][fF] "
    "*.[oO][rR][dD][xX] *.[cC][vV][jJ] *.[uU][rR][lL] *.[wW][eE][bB][lL][oO][cC]";

class Pickers : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin);
    write_file(dir / "start/plan.pdf", "x");
  }

  // A zenity that records its arguments and then runs `then`.
  void fake_zenity(const std::string& then) {
    // The fake uses `>`, so each call overwrites the record with one argument per line.
    // arguments() therefore shows only the latest call.
    write_executable(bin / "zenity",
                     "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record().string() + "'\n" + then);
  }
  fs::path record() const { return dir / "zenity-args"; }
  Lines arguments() const { return read_lines(record()); }
  std::string at(const char* name) const { return (dir / name).string(); }

  TempDir dir;
  fs::path bin = dir / "bin";
  // PATH is declared after bin so that bin is set when the PATH text is built. The fake zenity in
  // bin shadows any installed one.
  ScopedEnv path{"PATH", bin.string() + ":" + std::getenv("PATH")};
};

TEST_F(Pickers, ChoiceComesBackWithTheDialogAskedForProperly) {
  // The fake prints a path containing a space. The answer is that line with its final newline
  // removed.
  fake_zenity("printf '/picked/a b\\n'\n");
  const std::string start = at("start");
  // Each case runs its command before the fake's record is read.
  auto check = [&](Answer answer, const Lines& expected) {
    EXPECT_EQ(*answer, "/picked/a b");
    EXPECT_EQ(arguments(), expected);
  };
  // An existing start folder is passed with one trailing slash. A start that already ends in a
  // slash, as in the next case, does not get a second one.
  check(run(commands::browse_job_folder, "browse_job_folder", {{"startDir", start}}),
        {"--file-selection", "--directory", "--filename=" + start + "/"});
  check(
      run(commands::browse_hub_link_folder, "browse_hub_link_folder", {{"startDir", start + "/"}}),
      {"--file-selection", "--directory", "--filename=" + start + "/"});
  // An existing file is a start too, passed as it is.
  check(run(commands::browse_hub_link_file, "browse_hub_link_file",
            {{"startDir", start + "/plan.pdf"}}),
        {"--file-selection", "--filename=" + start + "/plan.pdf", kWhitelistedFilter,
         "--file-filter=All Files | *"});
  // browse_folder passes no start at all, even when startDir exists.
  check(run(commands::browse_folder, "browse_folder", {{"startDir", start}}),
        {"--file-selection", "--directory"});
}

TEST_F(Pickers, StartFolderOnlyWhenThePathExists) {
  fake_zenity("printf '/picked\\n'\n");
  // An absent key, null, the empty text and a missing folder all produce the same bare arguments
  // and the same answer.
  for (const json& args : {json::object(), json{{"startDir", nullptr}}, json{{"startDir", ""}},
                           json{{"startDir", at("missing")}}}) {
    EXPECT_EQ(*run(commands::browse_job_folder, "browse_job_folder", args), "/picked");
    EXPECT_EQ(arguments(), (Lines{"--file-selection", "--directory"})) << args.dump();
  }
}

TEST_F(Pickers, PathTextIsTheDialogsOutputAsUtf8) {
  // Only the last newline is removed, so the space and the other newline stay. The invalid byte
  // comes back replaced.
  fake_zenity("printf '/picked/caf\\351 \\n\\n'\n");
  EXPECT_EQ(*run(commands::browse_hub_link_folder, "browse_hub_link_folder"),
            "/picked/caf\xef\xbf\xbd \n");
}

TEST_F(Pickers, ClosingWithoutAChoiceGivesNull) {
  auto all_four_answer_null = [&](const std::string& how) {
    EXPECT_EQ(*run(commands::browse_folder, "browse_folder"), nullptr) << how;
    EXPECT_EQ(*run(commands::browse_job_folder, "browse_job_folder"), nullptr) << how;
    EXPECT_EQ(*run(commands::browse_hub_link_file, "browse_hub_link_file"), nullptr) << how;
    EXPECT_EQ(*run(commands::browse_hub_link_folder, "browse_hub_link_folder"), nullptr) << how;
  };
  // Exit 1 with no output is a cancel.
  fake_zenity("exit 1\n");
  all_four_answer_null("cancelled");
  fake_zenity("exit 0\n");
  all_four_answer_null("no path printed");
  // A dialog failure with a message on stderr is also answered with null, not an error.
  fake_zenity("echo 'cannot open display' >&2\nexit 255\n");
  all_four_answer_null("dialog failed");
  fs::remove(bin / "zenity");
  // With no zenity on the narrowed PATH, the dialog cannot start, and that still gives null.
  ScopedEnv only_bin("PATH", bin.string());
  all_four_answer_null("no dialog program");
}

TEST_F(Pickers, SilentDialogRunsOutTheWait) {
  const auto release = dir / "release";
  // Bounded, so that a fake whose folder is already gone does not linger.
  fake_zenity("i=0\nwhile [ ! -e '" + release.string() +
              "' ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done\nprintf '/too/late\\n'\n");
  // The wait is shortened on a copy, so the shared picker constants keep their own wait.
  const auto shortened = [](pickers::Picker picker) {
    picker.wait = std::chrono::milliseconds(150);
    return picker;
  };
  // On a timeout the job-folder picker answers with no choice rather than an error, and it is
  // given no start folder.
  const auto job_folder = pickers::pick(shortened(pickers::kJobFolderPicker), std::nullopt);
  ASSERT_TRUE(job_folder.has_value()) << job_folder.error();
  EXPECT_EQ(*job_folder, std::nullopt);
  // The other three pickers turn the same timeout into the "Dialog timed out" error.
  for (const auto& picker :
       {pickers::kFolderPicker, pickers::kLinkFilePicker, pickers::kLinkFolderPicker}) {
    const auto answer = pickers::pick(shortened(picker), at("start"));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), "Dialog timed out");
  }
  // The late answers go nowhere.
  write_file(release, "");
}

TEST_F(Pickers, StartFolderOfTheWrongTypeIsRefused) {
  // A start folder of the wrong type is refused while the arguments are parsed, before zenity
  // runs, which is why no record exists afterwards.
  EXPECT_EQ(run(commands::browse_job_folder, "browse_job_folder", {{"startDir", 5}}).error(),
            "invalid args `startDir` for command `browse_job_folder`: invalid type: integer `5`, "
            "expected a string");
  EXPECT_FALSE(fs::exists(record()));
}

}  // namespace
}  // namespace vellora
