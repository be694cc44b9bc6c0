/*
 * Runs the file commands through testing::run, which hands them JSON arguments under the key names
 * the page uses and returns their answer. Two groups are covered: the path-existence probes, and
 * the two folder listings filtered by the whitelist or by one extension. Each fixture builds
 * files, folders and live and dangling links in a fresh TempDir. The expected answers show that
 * links are followed and that listings hold only direct entries sorted by byte value. They also
 * show that refusals follow the order of the checks.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/files.hpp"
#include "support/answer.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::run;
using testing::TempDir;
using testing::write_file;

// Tail of the listing refusal; the extension is quoted with a dot put in front of it, so '.pdf'
// becomes '..pdf'.
const std::string kNotAllowedTail =
    "' is not allowed. Security policy restricts file types to: Documents (pdf, docx, xlsx, pptx, "
    "txt, md), Images (jpg, jpeg, png, gif, bmp), CAD/Design (skp, dwg, dxf, ordx, cvj)";

class ExistenceChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir / "plan.pdf", "x");
    fs::create_directory(dir / "jobs");
    fs::create_symlink(dir / "plan.pdf", dir / "file-link");
    fs::create_symlink(dir / "jobs", dir / "folder-link");
    fs::create_symlink(dir / "gone", dir / "dangling");
  }
  std::string at(const char* name) const { return (dir / name).string(); }
  TempDir dir;
};

// The three probes must agree: check_path_exists names the kind, check_file_exists is true only
// for "file", and check_folder_exists only for "folder". A dangling link and the empty path read
// as not_found, while /dev/null exists but is neither, so it is "unknown".
TEST_F(ExistenceChecks, NameWhatThePathIsFollowingLinks) {
  struct Case {
    std::string path;
    const char* kind;
  };
  const std::vector<Case> cases = {
      {at("plan.pdf"), "file"},
      {at("jobs"), "folder"},
      {at("file-link"), "file"},
      {at("folder-link"), "folder"},
      {at("dangling"), "not_found"},
      {at("missing"), "not_found"},
      {"", "not_found"},
      {"/dev/null", "unknown"},
  };
  for (const auto& [path, kind] : cases) {
    const std::string expected = kind;
    EXPECT_EQ(*run(commands::check_path_exists, "check_path_exists", {{"pathString", path}}),
              expected)
        << path;
    EXPECT_EQ(*run(commands::check_file_exists, "check_file_exists", {{"filePath", path}}),
              expected == "file")
        << path;
    EXPECT_EQ(*run(commands::check_folder_exists, "check_folder_exists", {{"folderPath", path}}),
              expected == "folder")
        << path;
  }
}

class Listings : public ::testing::Test {
 protected:
  // Returns the folder path as built, not canonical; names containing a slash create their
  // subfolder on the way.
  std::string make(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
    for (const auto& name : files) write_file(dir / name, "x");
    for (const auto& name : folders) fs::create_directories(dir / name);
    return dir.path().string();
  }
  TempDir dir;
};

TEST_F(Listings, WhitelistedFilesAreAllowedFilesOnlyInByteOrder) {
  // Only direct, allowed files survive: the program, the name without an extension, the non-UTF-8
  // name, the subfolder and the folder named old.pdf all drop out. Byte order puts upper-case
  // initials before lower-case ones.
  const auto folder = make({"b.PDF", "A.docx", "setup.exe", "notes", "c.txt", "alpha.md",
                            "Zeta.pdf", "\xff.pdf", "sub/deep.pdf"},
                           {"old.pdf"});
  // A link to an allowed file is listed under its own name.
  fs::create_symlink(dir / "A.docx", dir / "linked.txt");
  EXPECT_EQ(*run(commands::get_whitelisted_files, "get_whitelisted_files", {{"directory", folder}}),
            json({"A.docx", "Zeta.pdf", "alpha.md", "b.PDF", "c.txt", "linked.txt"}));
}

TEST_F(Listings, ByExtensionMatchesNamesWhateverTheirCaseOrKind) {
  // Folders are listed here as well (z.pdf is one), unlike the whitelist listing; the extension
  // argument matches in either case.
  const auto folder = make({"x.pdf", "y.PDF", "w.txt", "pdf", "\xff.pdf"}, {"z.pdf"});
  for (const char* extension : {"PDF", "pdf"}) {
    EXPECT_EQ(*run(commands::get_files_by_extension, "get_files_by_extension",
                   {{"directory", folder}, {"extension", extension}}),
              json({"x.pdf", "y.PDF", "z.pdf"}))
        << extension;
  }
}

TEST_F(Listings, EmptyFolderGivesAnEmptyList) {
  const auto folder = make({}, {});
  // An empty folder answers an empty JSON array, not null.
  EXPECT_EQ(*run(commands::get_whitelisted_files, "get_whitelisted_files", {{"directory", folder}}),
            json::array());
}

TEST_F(Listings, RefusalsInTheOrderOfTheChecks) {
  const auto folder = make({"plain.pdf"}, {});
  const auto missing = folder + "/missing";
  const auto file = folder + "/plain.pdf";
  struct Case {
    json args;
    std::string error;
  };
  // A missing folder is reported before a refused extension, and a path that is a file fails at
  // reading, with the system's own message, before the extension is looked at. Only a readable
  // folder reaches the extension refusal.
  const std::vector<Case> by_extension = {
      {{{"directory", folder}, {"extension", ".pdf"}}, "File type '..pdf" + kNotAllowedTail},
      {{{"directory", folder}, {"extension", "exe"}}, "File type '.exe" + kNotAllowedTail},
      {{{"directory", folder}, {"extension", "EXE"}}, "File type '.EXE" + kNotAllowedTail},
      {{{"directory", missing}, {"extension", "exe"}}, "Directory not found: " + missing},
      {{{"directory", file}, {"extension", "exe"}}, "Failed to read directory: Not a directory"},
      {{{"extension", "pdf"}},
       "invalid args `directory` for command `get_files_by_extension`: command "
       "get_files_by_extension missing required key directory"},
  };
  for (const auto& [args, error] : by_extension) {
    auto result = run(commands::get_files_by_extension, "get_files_by_extension", args);
    ASSERT_FALSE(result.has_value()) << args.dump();
    EXPECT_EQ(result.error(), error);
  }
  // The whitelist listing refuses a missing folder and a file path with the same texts.
  EXPECT_EQ(run(commands::get_whitelisted_files, "get_whitelisted_files", {{"directory", missing}})
                .error(),
            "Directory not found: " + missing);
  EXPECT_EQ(
      run(commands::get_whitelisted_files, "get_whitelisted_files", {{"directory", file}}).error(),
      "Failed to read directory: Not a directory");
}

}  // namespace
}  // namespace vellora
