// Opening for real through GIO: a recording handler in a private desktop data folder stands in
// for the user's programs, and recording fakes of xdg-open and dbus-send go first on PATH.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lib/files.hpp"
#include "platform/open.hpp"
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

// GIO reads the desktop folders once per process, so they are set before any test runs.
class Desktop : public ::testing::Environment {
 public:
  // Runs once before the first test. Both XDG homes point at one temporary folder, so GIO finds
  // applications/recorder.desktop under the data home and mimeapps.list under the config home. The
  // recorder script appends its first argument to record() as one line, so each open the handler
  // receives leaves exactly one line.
  void SetUp() override {
    home_ = std::make_unique<TempDir>();
    setenv("XDG_DATA_HOME", home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home().c_str(), 1);
    write_executable(home() / "recorder",
                     "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record().string() + "'\n");
    // The entry claims PDFs, folders, https and ftp but not http. That gap is what lets
    // WebAddressWithoutHandlerFails find no handler. Because ftp is claimed, a refused ftp address
    // in OnlyWebAddressesAreOpened must have been stopped by the command itself.
    write_file(
        home() / "applications/recorder.desktop",
        "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + (home() / "recorder").string() +
            " %u\nMimeType=application/pdf;inode/directory;x-scheme-handler/https;"
            "x-scheme-handler/ftp;\n");
    // Making the recorder the default for the same four types lets GIO launch it without choosing
    // between applications.
    write_file(home() / "mimeapps.list",
               "[Default Applications]\napplication/pdf=recorder.desktop\n"
               "inode/directory=recorder.desktop\nx-scheme-handler/https=recorder.desktop\n"
               "x-scheme-handler/ftp=recorder.desktop\n");
  }
  // Dropping home_ releases the shared folder after the last test. home() and record() dereference
  // home_ and must not run after this.
  void TearDown() override { home_.reset(); }

  static const fs::path& home() { return home_->path(); }
  static fs::path record() { return home() / "opened"; }

  // What the handler has been asked to open, once it has been asked `count` times.
  static std::vector<std::string> opened(std::size_t count) {
    // The record is reread every 20 ms until it has `count` lines or 10 seconds pass. Whatever was
    // read is returned either way, so a short vector makes the caller's comparison fail instead of
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto lines = read_lines(record());
    while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      lines = read_lines(record());
    }
    return lines;
  }

 private:
  // This is a static inline member, so the environment object and the static accessors share one
  // folder. It stays null until SetUp runs.
  static inline std::unique_ptr<TempDir> home_;
};

// Registering during static initialisation hands the Desktop to googletest, which calls SetUp
// before any test. The pointer is kept only so that the registration runs.
[[maybe_unused]] auto* const kDesktop = ::testing::AddGlobalTestEnvironment(new Desktop);

class Opening : public ::testing::Test {
 protected:
  // Removing the record gives each test an empty history, so a test that expects nothing opened
  // can check that the file does not exist. The docs folder holds a PDF, a file of a type nobody
  // claims, and a symlink to the PDF.
  void SetUp() override {
    fs::remove(Desktop::record());
    fs::create_directories(bin);
    write_file(dir / "docs/Plan.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    write_file(dir / "docs/frame.dwg", std::string("AC1027\0\x01\x02\x03", 10));
    fs::create_symlink(dir / "docs/Plan.pdf", dir / "docs/current.pdf");
    // canonical also resolves links in the temporary folder's own path. The expected texts then
    // match the resolved paths the command reports.
    root = fs::canonical(dir.path()).string();
  }

  Answer open_file(const std::string& path) {
    return run(commands::open_file, "open_file", {{"path", path}});
  }
  Answer open_url(const std::string& url) {
    return run(commands::open_url, "open_url", {{"url", url}});
  }
  std::string at(const char* name) const { return (dir / name).string(); }

  TempDir dir;
  fs::path bin = dir / "bin";
  std::string root;
  // PATH is declared after bin, so bin is already built when the PATH text is formed. The
  // fixture's bin folder comes first, so fakes written there shadow the system's xdg-open and
  // dbus-send for this test.
  ScopedEnv path{"PATH", bin.string() + ":" + std::getenv("PATH")};
};

TEST_F(Opening, FileAndFolderOpenWithTheirHandlerByCanonicalPath) {
  // Opening through the symlink reports, and hands the handler, the resolved Plan.pdf rather than
  // current.pdf.
  EXPECT_EQ(*open_file(at("docs/current.pdf")), "Successfully opened: " + root + "/docs/Plan.pdf");
  EXPECT_EQ(*open_file(at("docs")), "Successfully opened: " + root + "/docs");
  const auto opened = Desktop::opened(2);
  // The two handler processes may append in either order, so the lines are compared as a multiset.
  EXPECT_EQ(std::multiset<std::string>(opened.begin(), opened.end()),
            (std::multiset<std::string>{root + "/docs/Plan.pdf", root + "/docs"}));
}

TEST_F(Opening, RefusedPathsStartNothing) {
  // This fake leaves a marker file if it runs. Checking for that marker at the end shows that no
  // refusal fell back to xdg-open.
  write_executable(bin / "xdg-open", "#!/bin/sh\ntouch '" + at("fallback-ran") + "'\n");
  // The folder's name is a single byte that is not valid UTF-8. It is reached through the readable
  // link "odd", so the path passed in is valid text but resolves to a name that is not.
  fs::create_directory(dir / "\xff");
  fs::create_symlink(dir / "\xff", dir / "odd");
  // The ".." is refused even though the path resolves to an existing file.
  EXPECT_EQ(open_file(at("docs/../docs/Plan.pdf")).error(), "Path traversal not allowed");
  EXPECT_EQ(open_file(at("docs/missing.pdf")).error(), "File not found: " + at("docs/missing.pdf"));
  EXPECT_EQ(open_file(at("odd")).error(), "Invalid path encoding");
  // Leaving out `path` is rejected while the arguments are parsed, with this exact message.
  EXPECT_EQ(run(commands::open_file, "open_file", json::object()).error(),
            "invalid args `path` for command `open_file`: command open_file missing required key "
            "path");
  EXPECT_FALSE(fs::exists(Desktop::record()));
  EXPECT_FALSE(fs::exists(at("fallback-ran")));
}

// The recorder's MimeType list does not cover frame.dwg, so GIO finds no handler. The command then
// runs xdg-open with the canonical path as its only argument.
TEST_F(Opening, UnhandledTypeFallsBackToXdgOpen) {
  const std::string canonical = root + "/docs/frame.dwg";
  write_executable(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + at("asked") + "'\n");
  EXPECT_EQ(*open_file(at("docs/frame.dwg")), "Successfully opened (via fallback): " + canonical);
  EXPECT_EQ(read_lines(at("asked")), std::vector<std::string>{canonical});

  // A failing xdg-open's stderr becomes the error text. Its invalid byte comes back replaced, and
  // the trailing newline is kept.
  write_executable(bin / "xdg-open", "#!/bin/sh\nprintf 'no handler \\377 here\\n' >&2\nexit 4\n");
  EXPECT_EQ(open_file(at("docs/frame.dwg")).error(),
            "Failed to open file: no handler \xef\xbf\xbd here\n");

  fs::remove(bin / "xdg-open");
  // With PATH narrowed to bin and no xdg-open in it, the fallback cannot start. Only the prefix is
  // fixed; the detail after it just has to be non-empty.
  ScopedEnv only_bin("PATH", bin.string());
  const auto error = open_file(at("docs/frame.dwg")).error();
  EXPECT_TRUE(error.starts_with("Failed to execute fallback command: ")) << error;
  EXPECT_GT(error.size(), std::string("Failed to execute fallback command: ").size());
}

TEST_F(Opening, WebAddressArrivesUnchanged) {
  // The query holds an encoded percent sign, an encoded space, an ampersand and a pipe. The
  // handler must receive all of them byte for byte.
  const std::string url = "https://example.com/find?q=a&b=50%25&c=%20x|y";
  EXPECT_EQ(*open_url(url), "Successfully opened URL: " + url);
  // An upper-case scheme is still accepted, and the address is passed on without being lowered.
  EXPECT_EQ(*open_url("HTTPS://example.com/Upper"),
            "Successfully opened URL: HTTPS://example.com/Upper");
  const auto opened = Desktop::opened(2);
  EXPECT_EQ(std::multiset<std::string>(opened.begin(), opened.end()),
            (std::multiset<std::string>{url, "HTTPS://example.com/Upper"}));
}

// The refused inputs are a file URL, an ftp URL, a bare path, https with a single slash, and the
// empty text.
TEST_F(Opening, OnlyWebAddressesAreOpened) {
  for (const std::string& refused :
       {"file://" + root + "/docs/Plan.pdf", std::string("ftp://example.com/plan.pdf"),
        root + "/docs/Plan.pdf", std::string("https:/example.com"), std::string("")}) {
    const auto error = open_url(refused).error();
    EXPECT_TRUE(error.starts_with("Failed to open URL: ")) << refused << ": " << error;
  }
  // The handler takes ftp and the PDF, so a record of nothing but the last address shows that
  // none of the refused ones reached it.
  EXPECT_TRUE(open_url("https://example.com/last").has_value());
  EXPECT_EQ(Desktop::opened(1), std::vector<std::string>{"https://example.com/last"});
}

TEST_F(Opening, WebAddressWithoutHandlerFails) {
  // Neither the desktop entry nor mimeapps.list names http, so GIO has no handler. The failure
  // must still carry a reason after the prefix.
  const auto error = open_url("http://example.com/").error();
  EXPECT_TRUE(error.starts_with("Failed to open URL: ")) << error;
  EXPECT_GT(error.size(), std::string("Failed to open URL: ").size());
}

TEST_F(Opening, OrderFileIsShownSelectedInTheFileManager) {
  write_file(dir / "a plan, v2.ordx", "x");
  // The fake records its arguments one per line and then exits 1. The expected answer below is
  // still the success text.
  write_executable(bin / "dbus-send", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + at("asked") +
                                          "'\necho 'no session bus' >&2\nexit 1\n");
  const std::string file = at("a plan, v2.ordx");
  EXPECT_EQ(*run(commands::launch_ordx_file, "launch_ordx_file", {{"filePath", file}}),
            "Successfully opened folder and highlighted ORDX file: " + file);
  // The file travels as a file URI built from dir.path(), with the space and comma
  // percent-encoded, e.g. "a plan, v2.ordx" becomes a%20plan%2C%20v2.ordx. It is followed by an
  // empty string argument.
  EXPECT_EQ(
      read_lines(at("asked")),
      (std::vector<std::string>{
          "--session", "--print-reply", "--dest=org.freedesktop.FileManager1", "--type=method_call",
          "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
          "array:string:file://" + dir.path().string() + "/a%20plan%2C%20v2.ordx", "string:"}));

  // The record is removed so the missing-file case can show that dbus-send never ran.
  fs::remove(at("asked"));
  EXPECT_EQ(
      run(commands::launch_ordx_file, "launch_ordx_file", {{"filePath", at("gone.ordx")}}).error(),
      "File not found: " + at("gone.ordx"));
  EXPECT_FALSE(fs::exists(at("asked")));

  fs::remove(bin / "dbus-send");
  // With no dbus-send on the narrowed PATH, the error carries the explorer-command prefix.
  ScopedEnv only_bin("PATH", bin.string());
  const auto error =
      run(commands::launch_ordx_file, "launch_ordx_file", {{"filePath", file}}).error();
  EXPECT_TRUE(error.starts_with("Failed to execute explorer command: ")) << error;
}

}  // namespace
}  // namespace vellora
