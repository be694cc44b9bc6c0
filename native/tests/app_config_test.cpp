/*
 * Tests the app configuration record and its two commands. parse_app_config accepts an object
 * keyed by field name or a two-element array of folder then flag, and refuses anything else with
 * an exact message. The get and update commands create, read and rewrite config.json below
 * XDG_CONFIG_HOME/Vellora. The AppConfigCommands fixture gives each test a temporary home and
 * points XDG_CONFIG_HOME at it, then drives the commands through make_call. Checks compare the
 * file's exact bytes, look for temporary files left in the folder, and compare refusal texts
 * whole.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "lib/app_config.hpp"
#include "support/answer.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using app_config::parse_app_config;
using nlohmann::json;
using testing::make_call;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// The exact bytes of a freshly created file: keys in record order, two-space indent, no trailing
// newline. Tests compare the file with it to show that a refused update wrote nothing.
constexpr const char* kDefaultFile =
    "{\n  \"default_project_folder\": null,\n  \"auto_backup\": true\n}";

// One accepted input together with the folder and the flag it must yield.
struct Parsed {
  std::string text;
  std::optional<std::string> folder;
  bool backup;
};

TEST(AppConfigFile, ReadsTheObjectAndTheArrayForm) {
  // Key order and whitespace around the value do not matter. The array form is positional, so
  // ["/j",true] reads as folder "/j" with backup on.
  const std::vector<Parsed> cases = {
      {R"({"default_project_folder":null,"auto_backup":true})", std::nullopt, true},
      {R"({"auto_backup":false})", std::nullopt, false},
      {" \n{\"auto_backup\":true,\"default_project_folder\":\"/x\"}\n ", "/x", true},
      // Other keys are skipped with their values, however often they occur, and keys inside
      // nested values are not the record's.
      {R"({"x":1,"x":[{"auto_backup":5}],"auto_backup":false,"y":{"auto_backup":1,"auto_backup":2}})",
       std::nullopt, false},
      {R"([null,false])", std::nullopt, false},
      {R"(["/j",true])", "/j", true},
  };
  for (const auto& [text, folder, backup] : cases) {
    auto config = parse_app_config(text);
    // ASSERT ends the test at the first refused input, because the dereferences below would be
    // invalid on an error.
    ASSERT_TRUE(config) << text << ": " << config.error();
    EXPECT_EQ(config->default_project_folder, folder) << text;
    EXPECT_EQ(config->auto_backup, backup) << text;
  }
}

TEST(AppConfigFile, RefusesWhatIsNotTheRecordWithTheReadersMessage) {
  // Each case pins the whole message, so any change of wording breaks it. Fields are checked as
  // they are met. The truncated text {"default_project_folder":5,"x": reports the integer and
  // never the syntax error. With "yes" before true the type fault is reported; with true before
  // "yes" the duplicate key is refused before its value is looked at.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"default_project_folder":"/x"})", "missing field `auto_backup`"},
      {R"({})", "missing field `auto_backup`"},
      {R"({"auto_backup":true,"auto_backup":false})", "duplicate field `auto_backup`"},
      {R"({"default_project_folder":null,"default_project_folder":"/x","auto_backup":true})",
       "duplicate field `default_project_folder`"},
      {R"({"auto_backup":5})", "invalid type: integer `5`, expected a boolean"},
      // The first fault in the text is the one reported.
      {R"({"auto_backup":"yes","auto_backup":true})",
       "invalid type: string \"yes\", expected a boolean"},
      {R"({"auto_backup":true,"auto_backup":"yes"})", "duplicate field `auto_backup`"},
      {R"({"default_project_folder":5,"x":)", "invalid type: integer `5`, expected a string"},
      {R"({"default_project_folder":false,"auto_backup":true})",
       "invalid type: boolean `false`, expected a string"},
      {R"({"auto_backup":true,"default_project_folder":{"a":1}})",
       "invalid type: map, expected a string"},
      {R"({"auto_backup":[true]})", "invalid type: sequence, expected a boolean"},
      {R"([])", "invalid length 0, expected struct AppConfig with 2 elements"},
      {R"([null])", "invalid length 1, expected struct AppConfig with 2 elements"},
      {R"([null,true,{"a":[]},4])", "invalid length 4, expected fewer elements in array"},
      {R"([null,2.5])", "invalid type: floating point `2.5`, expected a boolean"},
      {R"(["x"])", "invalid length 1, expected struct AppConfig with 2 elements"},
      {R"("x")", "invalid type: string \"x\", expected struct AppConfig"},
      {R"(5)", "invalid type: integer `5`, expected struct AppConfig"},
      {R"(null)", "invalid type: null, expected struct AppConfig"},
  };
  for (const auto& [text, message] : cases) {
    auto config = parse_app_config(text);
    // ASSERT_FALSE comes first because calling error() on a successful result would be invalid.
    ASSERT_FALSE(config) << text;
    EXPECT_EQ(config.error(), message) << text;
  }
  // Not JSON, or more than one value: the parser's own message.
  for (const char* text : {"", "{", R"({"auto_backup":true} x)", "[null,true]]", "nul"}) {
    // Only the refusal is checked here. "[null,true]]" is a valid record followed by a stray
    // bracket.
    EXPECT_FALSE(parse_app_config(text)) << text;
  }
}

// Each test gets a fresh temporary home, so files from one test never reach another.
class AppConfigCommands : public ::testing::Test {
 protected:
  TempDir home;
  // Declared after home so that home is constructed first, since members are initialised in
  // declaration order.
  ScopedEnv config_home{"XDG_CONFIG_HOME", home.path().string()};
  // Where the commands are expected to keep the record: Vellora/config.json below the config home.
  fs::path file = home / "Vellora" / "config.json";

  // A fresh invocation on each call, so every command runs as a separate call with nothing carried
  // over.
  static testing::Answer get() {
    return commands::get_app_configuration(make_call("get_app_configuration").invoke);
  }
  static testing::Answer update(json args) {
    return commands::update_app_configuration(
        make_call("update_app_configuration", std::move(args)).invoke);
  }
  // Nothing but config.json in the folder: no temporary file stays behind.
  std::vector<std::string> folder_entries() const {
    // Names come back in directory order, which is unspecified. Callers that expect more than one
    // entry sort the list first.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

// With no file present, get writes the default and then answers with it.
TEST_F(AppConfigCommands, CreatesTheDefaultFileOnFirstUse) {
  auto config = get();
  ASSERT_TRUE(config) << config.error();
  // The answer is compact JSON, while the file is indented.
  EXPECT_EQ(config.text(), R"({"default_project_folder":null,"auto_backup":true})");
  EXPECT_EQ(read_file(file), kDefaultFile);
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"config.json"});
}

TEST_F(AppConfigCommands, StoresAnExistingFolderUnaltered) {
  // A quote, a backslash and a trailing slash show that the path is stored byte for byte and is
  // escaped only as JSON inside the file.
  const fs::path folder = home / "jobs \"a\\b\"";
  fs::create_directories(folder);
  const std::string given = folder.string() + "/";
  ASSERT_EQ(*update({{"defaultProjectFolder", given}}), "Configuration updated successfully");
  // json(given).dump() produces the escaped, quoted form the file must contain.
  EXPECT_EQ(read_file(file), "{\n  \"default_project_folder\": " + json(given).dump() +
                                 ",\n  \"auto_backup\": true\n}");
  EXPECT_EQ((*get()).at("default_project_folder"), given);

  // Without a folder (absent or null) the stored one stays, and the file is written again.
  ASSERT_TRUE(update(json::object()));
  ASSERT_TRUE(update({{"defaultProjectFolder", nullptr}}));
  EXPECT_EQ((*get()).at("default_project_folder"), given);
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"config.json"});
}

TEST_F(AppConfigCommands, RefusesAPathThatIsNotAFolder) {
  // get first creates the default file, so the later comparison with kDefaultFile shows that the
  // refused updates left it unchanged.
  ASSERT_TRUE(get());
  write_file(home / "notes.txt", "x");
  // A regular file, a missing path and the empty text all fail the folder check, and the message
  // repeats the path as given.
  for (const std::string& path :
       {(home / "notes.txt").string(), (home / "missing").string(), std::string()}) {
    EXPECT_EQ(update({{"defaultProjectFolder", path}}).error(), "Folder not found: " + path);
  }
  EXPECT_EQ(read_file(file), kDefaultFile);
  // A non-string folder is refused while the arguments are read, with the key and command named,
  // before any folder check.
  EXPECT_EQ(update({{"defaultProjectFolder", 5}}).error(),
            "invalid args `defaultProjectFolder` for command `update_app_configuration`: "
            "invalid type: integer `5`, expected a string");
}

TEST_F(AppConfigCommands, AnUnreadableFileFailsTheReadAndIsReplacedByAnUpdate) {
  fs::create_directories(home / "jobs");
  const std::string folder = (home / "jobs").string();
  // A parse failure and invalid UTF-8 get different prefixes: "Failed to parse" for the first,
  // "Failed to read" for the second.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"default_project_folder":"/old"})",
       "Failed to parse config file: missing field `auto_backup`"},
      {"{\"auto_backup\":false,\"theme\":\"\xff\"}",
       "Failed to read config file: stream did not contain valid UTF-8"},
  };
  for (const auto& [content, error] : cases) {
    write_file(file, content);
    EXPECT_EQ(get().error(), error);
    EXPECT_EQ(read_file(file), content);  // a failed read leaves the file alone
    // The update does not merge the unreadable file. The second file held auto_backup false, yet
    // afterwards get reports true: the default plus the new folder.
    ASSERT_TRUE(update({{"defaultProjectFolder", folder}}));
    EXPECT_EQ(get().text(), Value({{"default_project_folder", folder}, {"auto_backup", true}})
                                .dump());  // the default plus the folder
  }
}

TEST_F(AppConfigCommands, KeepsTheFlagAndDropsUnknownKeysOnUpdate) {
  // The array form on disk is answered in the object form.
  write_file(file, R"([null,false])");
  EXPECT_EQ(get().text(), R"({"default_project_folder":null,"auto_backup":false})");
  write_file(file, R"({"auto_backup":false,"theme":"dark"})");
  // An update with no folder rewrites the file. The unknown "theme" key is dropped and the stored
  // flag false is kept.
  ASSERT_TRUE(update(json::object()));
  EXPECT_EQ(read_file(file), "{\n  \"default_project_folder\": null,\n  \"auto_backup\": false\n}");
}

// A write cut short by a kill leaves its temporary file; the next write clears such leftovers
// and nothing else.
TEST_F(AppConfigCommands, AWriteClearsTheTemporaryFilesOfWritesThatWereCutShort) {
  ASSERT_TRUE(get());
  // Both names end in exactly six letters or digits after "config.json.", the shape a leftover is
  // expected to take, so the write removes them.
  for (const char* stale : {"config.json.a8Zq0x", "config.json.XXXXXX"})
    write_file(home / "Vellora" / stale, "{");
  // Five characters, seven characters, a hyphen, another base name or a plain extension do not
  // match that shape, so these files stay.
  for (const char* kept : {"config.json.bak", "config.json.a8Zq0", "config.json.a8Zq0x1",
                           "config.json.a8Zq-x", "other.json.a8Zq0x"}) {
    write_file(home / "Vellora" / kept, "kept");
  }
  ASSERT_TRUE(update(json::object()));
  auto names = folder_entries();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"config.json", "config.json.a8Zq-x",
                                             "config.json.a8Zq0", "config.json.a8Zq0x1",
                                             "config.json.bak", "other.json.a8Zq0x"}));
  EXPECT_EQ(read_file(file), kDefaultFile);
}

TEST_F(AppConfigCommands, ReportsFileSystemFailures) {
  // A folder where the file should be: it cannot be read, nor replaced.
  fs::create_directories(file);
  // The text after the prefix is the file system's own message for the failure.
  EXPECT_EQ(get().error(), "Failed to read config file: Is a directory");
  EXPECT_EQ(update(json::object()).error(), "Failed to write config file: Is a directory");
  // The failed write leaves no temporary file in the folder.
  EXPECT_EQ(folder_entries(), std::vector<std::string>{"config.json"});
  // remove deletes the folder only because it is empty here.
  fs::remove(file);

  // A file where the folder should be.
  fs::remove_all(home / "Vellora");
  write_file(home / "Vellora", "");
  // Only the prefix is checked, since the rest comes from the file system.
  EXPECT_TRUE(get().error().starts_with("Failed to create config directory: ")) << get().error();
  // The file standing in the folder's place is left as it was.
  EXPECT_EQ(read_file(home / "Vellora"), "");
}

TEST(AppConfigLocation, FailsWhenNoConfigFolderCanBeResolved) {
  // With neither XDG_CONFIG_HOME nor HOME set, no config folder can be resolved, and both commands
  // fail with the same text.
  ScopedEnv config_home("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_EQ(commands::get_app_configuration(make_call("get_app_configuration").invoke).error(),
            "Failed to get config directory");
  EXPECT_EQ(
      commands::update_app_configuration(make_call("update_app_configuration").invoke).error(),
      "Failed to get config directory");
}

}  // namespace
}  // namespace vellora
