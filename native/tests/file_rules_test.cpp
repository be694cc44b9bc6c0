/*
 * Checks the extension whitelist and validate_file_path against a real temporary folder. The
 * ValidatePath fixture builds files, an archive-named folder and four symbolic links: to a file,
 * to a folder, to a blocked program and to nothing. Each test compares the exact refusal text or
 * the canonical path that comes back. The expected texts fix the order of the checks: a textual
 * '..', forbidden characters, existence, the kind of object, blocked types, a missing extension,
 * and last the whitelist.
 */
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "security/file_rules.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using security::validate_file_path;
using testing::TempDir;
using testing::write_file;

// Compared whole and exactly, so a change to the validator's wording or its character list has to
// be mirrored here.
const std::string kForbidden =
    "Path contains invalid characters. Forbidden characters: ['&', '|', ';', '`', '$', '(', ')', "
    "'<', '>', '\\n', '\\r', '*', '?', '\"']";
// Tail of the not-supported refusal. It names sixteen extensions, while the whitelist holds
// eighteen: url and webloc are accepted by the canonical-path test but are not listed in this
// text.
const std::string kAllowedTypes =
    "Allowed types: Documents (pdf, docx, xlsx, pptx, txt, md), Images (jpg, jpeg, png, gif, "
    "bmp), CAD/Design (skp, dwg, dxf, ordx, cvj)";

TEST(FileRules, AllowedExtensionsInTheirOrder) {
  // Compared as a vector, so both the membership and the order of security::ALLOWED_EXTENSIONS are
  // fixed; adding or moving an entry fails here.
  const std::vector<std::string_view> expected = {"pdf", "docx", "xlsx", "pptx", "txt", "md",
                                                  "jpg", "jpeg", "png",  "gif",  "bmp", "skp",
                                                  "dwg", "dxf",  "ordx", "cvj",  "url", "webloc"};
  EXPECT_EQ(std::vector<std::string_view>(security::ALLOWED_EXTENSIONS.begin(),
                                          security::ALLOWED_EXTENSIONS.end()),
            expected);
}

TEST(FileRules, WhitelistIgnoresLetterCaseButNothingElse) {
  // The lookup takes the bare extension: a leading dot, a surrounding space or the empty string is
  // refused, while upper and mixed case pass.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"DOCX", true},
      {"Ordx", true},
      {"webloc", true},
      {".docx", false},
      {"", false},
      {" pdf", false},
      {"pdf ", false},
      {"exe", false},
      {"psd", false},
      // KELVIN SIGN lower-cases to a plain k: only full Unicode lower-casing sees "skp".
      {"S\u212AP", true},
  };
  for (const auto& [extension, allowed] : cases) {
    EXPECT_EQ(security::is_whitelisted_extension(extension), allowed) << extension;
  }
}

// Each test gets a fresh TempDir, and root is its canonical form because accepted paths come back
// canonical and the temporary folder itself may be reached through a link.
class ValidatePath : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names give a parenthesis in a file and in a folder name, a doubled dot, upper-case
    // extensions, no extension, a leading-dot name, a trailing dot, and a final byte that is not
    // valid UTF-8.
    for (const char* name : {"Report (final).pdf", "plan..pdf", "PLAN.PDF", "setup.EXE", "README",
                             ".profile", "README.", "site.url", "place.webloc", "drawing.psd",
                             "bad.\xff", "data.exe", "x(y)/a.pdf"}) {
      write_file(dir / name, "content");
    }
    // A folder with an archive suffix, to show that directories pass whatever their name ends in.
    fs::create_directory(dir / "2024.zip");
    fs::create_symlink(dir / "PLAN.PDF", dir / "link.pdf");
    fs::create_symlink(dir / "2024.zip", dir / "folder-link");
    // Points at a blocked program under an allowed name, and the link below points at a file never
    // created; both must be judged by their target.
    fs::create_symlink(dir / "data.exe", dir / "innocent.txt");
    fs::create_symlink(dir / "gone.pdf", dir / "dangling.pdf");
    root = fs::canonical(dir.path()).string();
  }
  // Builds the raw path under the temporary folder, not the canonical one, so the validator has to
  // do the resolving.
  std::string at(const std::string& name) const { return (dir / name).string(); }

  TempDir dir;
  std::string root;
};

TEST_F(ValidatePath, RefusesWithTheFirstFailingCheck) {
  // Each case trips one check. 'x(y)/../PLAN.PDF' contains a forbidden parenthesis, yet it gets
  // the traversal refusal, which shows that '..' is tested before the character list. The empty
  // path passes the text checks and fails at existence. /dev/null exists but is neither a file nor
  // a folder.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {at("Report (final).pdf"), kForbidden},
      {at("x(y)/a.pdf"), kForbidden},
      {at("new\nline.pdf"), kForbidden},
      {at("a&b.pdf"), kForbidden},
      // ".." is refused as text, before anything else is looked at.
      {at("x(y)/../PLAN.PDF"), "Path traversal not allowed"},
      {at("plan..pdf"), "Path traversal not allowed"},
      {at("missing.exe"), "File not found: " + at("missing.exe")},
      {at("dangling.pdf"), "File not found: " + at("dangling.pdf")},
      {"", "File not found: "},
      {"/dev/null", "Path must be a file or directory"},
      {at("setup.EXE"),
       "File type '.EXE' is blocked for security reasons. This file type cannot be opened "
       "through Vellora."},
      // A link is judged by what it points at.
      {at("innocent.txt"),
       "File type '.exe' is blocked for security reasons. This file type cannot be opened "
       "through Vellora."},
      {at("README"), "File has no extension"},
      {at(".profile"), "File has no extension"},
      {at("bad.\xff"), "File has no extension"},
      // A trailing full stop is an empty extension, a distinct name on this file system.
      {at("README."), "File type '.' is not supported. " + kAllowedTypes},
      {at("drawing.psd"), "File type '.psd' is not supported. " + kAllowedTypes},
  };
  for (const auto& [path, message] : cases) {
    auto result = validate_file_path(path);
    // ASSERT stops at the first path that is wrongly accepted, because error() would have nothing
    // to read.
    ASSERT_FALSE(result.has_value()) << path;
    EXPECT_EQ(result.error(), message) << path;
  }
}

TEST_F(ValidatePath, BlocksEveryProgramScriptAndArchiveType) {
  // Each refusal echoes the extension in the case it was given, for example 'Gz' gives '.Gz', so
  // the blocked list is matched without regard to case.
  for (const char* extension : {"EXE", "bat", "cmd", "ps1", "vbs", "msi", "js", "py", "sh", "rb",
                                "pl", "zip", "rar", "7z", "tar", "Gz"}) {
    // The file is created first so that existence passes and only the type check can refuse it.
    write_file(dir / (std::string("f.") + extension), "x");
    auto result = validate_file_path(at(std::string("f.") + extension));
    ASSERT_FALSE(result.has_value()) << extension;
    EXPECT_EQ(result.error(), "File type '." + std::string(extension) +
                                  "' is blocked for security reasons. This file type cannot be "
                                  "opened through Vellora.");
  }
}

TEST_F(ValidatePath, AcceptsWithTheCanonicalPath) {
  // A trailing slash is dropped and a link is replaced by its target's canonical path, for files
  // and folders alike.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {at("PLAN.PDF"), root + "/PLAN.PDF"},
      {at("site.url"), root + "/site.url"},
      {at("place.webloc"), root + "/place.webloc"},
      // Folders are not judged by their name.
      {at("2024.zip"), root + "/2024.zip"},
      {at("2024.zip/"), root + "/2024.zip"},
      {at("link.pdf"), root + "/PLAN.PDF"},
      {at("folder-link"), root + "/2024.zip"},
  };
  for (const auto& [path, canonical] : cases) {
    auto result = validate_file_path(path);
    ASSERT_TRUE(result.has_value()) << path << ": " << result.error();
    EXPECT_EQ(result->string(), canonical) << path;
  }
}

TEST_F(ValidatePath, RelativePathComesBackAbsolute) {
  const fs::path previous = fs::current_path();
  // The working directory belongs to the whole process; a relative path is resolved against it.
  fs::current_path(dir.path());
  auto result = validate_file_path("PLAN.PDF");
  // Restored before any ASSERT can return early, so a failure cannot leave later tests running
  // inside a deleted temporary folder.
  fs::current_path(previous);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(result->string(), root + "/PLAN.PDF");
}

}  // namespace
}  // namespace vellora
