// The host's decisions that need no window: which addresses the web view may show, how a call
// name is routed, where a download is saved, and the texts parsed while the context is built.

#include <gtest/gtest.h>

#include "framework/context.hpp"
#include "framework/policy.hpp"
#include "support/support.hpp"

namespace vellora::framework {
namespace {

TEST(Host, NavigationStaysInTheApplicationOrigin) {
  const std::string origin = "vellora://localhost";
  // Only the exact application origin followed by a path, or a blob: URI of that origin, is shown.
  // A data: URI becomes a download. Everything else is ignored, including the bare origin with no
  // slash, another port, a host that merely begins with the same name, other schemes and the empty
  // string.
  const std::pair<const char*, Navigation> cases[] = {
      {"vellora://localhost/index.html", Navigation::allow},
      {"vellora://localhost/index.html#help", Navigation::allow},
      {"blob:vellora://localhost/8c1f-22", Navigation::allow},
      {"data:text/html;charset=utf-8,%3Ch1%3E", Navigation::download},
      {"vellora://localhost", Navigation::ignore},
      {"vellora://localhost.example.com/index.html", Navigation::ignore},
      {"vellora://localhost:8080/index.html", Navigation::ignore},
      {"vellora://other/index.html", Navigation::ignore},
      {"blob:https://example.com/8c1f", Navigation::ignore},
      {"https://example.com/", Navigation::ignore},
      {"file:///etc/passwd", Navigation::ignore},
      {"about:blank", Navigation::ignore},
      {"", Navigation::ignore},
  };
  for (const auto& [uri, verdict] : cases) {
    EXPECT_EQ(navigation_verdict(origin, uri), verdict) << uri;
  }
  EXPECT_TRUE(is_app_page(origin, "vellora://localhost/index.html"));
  // is_app_page is narrower than navigation: a blob: page of the origin may be shown but does not
  // count as an application page.
  EXPECT_FALSE(is_app_page(origin, "blob:vellora://localhost/x"));
  EXPECT_FALSE(is_app_page(origin, "https://localhost/index.html"));
}

TEST(Host, OnlyPluginPrefixedNamesAreFrameworkCommands) {
  // The group runs up to '|' and the rest is the command; without a '|' the command is empty
  // rather than refused.
  auto title = parse_plugin_command("plugin:window|title");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->group, "window");
  EXPECT_EQ(title->command, "title");
  auto bare = parse_plugin_command("plugin:dialog");
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->group, "dialog");
  EXPECT_EQ(bare->command, "");
  // The prefix must open the name exactly and in lower case; a leading space or an underscore
  // instead of ':' makes the name a plain command.
  for (const char* name : {"get_projects", "focus_window", "Plugin:app|version", "plugin_app|x",
                           " plugin:app|version"}) {
    EXPECT_FALSE(parse_plugin_command(name).has_value()) << name;
  }
}

// What a hostile page may post must never take the process down, and what it sends must be
// read exactly as a whole.
TEST(Host, TheChannelReadsWholeMessagesAndRefusesWhatNoCommandTakes) {
  auto read = read_request(R"({"args":{"key":"k","value":"1"},"cmd":"save_config"})");
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->command, "save_config");
  EXPECT_EQ(read->args, (nlohmann::json{{"key", "k"}, {"value", "1"}}));
  // A message without args reads as an empty object, so every command sees an object.
  EXPECT_EQ(read_request(R"({"cmd":"get_projects"})")->args, nlohmann::json::object());

  // One shared refusal for every malformed envelope, whatever the fault.
  const std::string shape = "invalid IPC message: expected {\"cmd\": NAME, \"args\": VALUE}";
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  // The outer object plus kMaxMessageDepth - 1 arrays gives exactly kMaxMessageDepth levels, and
  // that input is accepted; the 200,000-level one must be refused with the depth message.
  const std::string deepest_taken =
      std::string(kMaxMessageDepth - 1, '[') + std::string(kMaxMessageDepth - 1, ']');
  // A NUL byte after the message or inside a key is not a terminator: both make the whole text
  // invalid. A repeated envelope key gets its own refusal rather than letting the last one win.
  const std::pair<std::string, std::string> refused[] = {
      {R"({"cmd":"x","args":)" + deep + "}", "invalid IPC message: nested deeper than 256 levels"},
      {std::string(R"({"cmd":"save_config","args":{"key":"k","value":"1"}})") +
           std::string(1, '\0') + "garbage",
       shape},
      {std::string(R"({"cmd":"save_config","args":{"key":"k","val)") + std::string(1, '\0') +
           R"(ue":"1"}})",
       shape},
      {R"({"cmd":"get_config","cmd":"save_config","args":{}})",
       "invalid IPC message: the key \"cmd\" appears more than once"},
      {R"({"cmd":"save_config","args":{"key":"a"},"args":{"key":"b","value":"1"}})",
       "invalid IPC message: the key \"args\" appears more than once"},
      {"", shape},
      {"[]", shape},
      {R"({"args":{}})", shape},
      {R"({"cmd":5})", shape},
      {R"({"cmd":"x"} trailing)", shape},
  };
  for (const auto& [message, refusal] : refused) {
    auto answer = read_request(message);
    // Messages are cut to 80 characters in failure output because the deep case is 400,000
    // characters long.
    ASSERT_FALSE(answer.has_value()) << message.substr(0, 80);
    EXPECT_EQ(answer.error(), refusal) << message.substr(0, 80);
  }
  // Keys repeated below the envelope belong to the command's own reading.
  EXPECT_TRUE(read_request(R"({"cmd":"x","args":{"a":1,"a":2}})").has_value());
  EXPECT_TRUE(read_request(R"({"cmd":"x","args":)" + deepest_taken + "}").has_value());
}

TEST(Host, DownloadsNeverOverwriteAnExistingFile) {
  testing::TempDir dir;
  // A free name is used as given. A taken one gets ' (2)', then ' (3)', inserted before the
  // extension, or appended when there is none.
  EXPECT_EQ(unique_download_path(dir.path(), "Vellora_UserGuide.html"),
            dir / "Vellora_UserGuide.html");
  testing::write_file(dir / "Vellora_UserGuide.html", "one");
  EXPECT_EQ(unique_download_path(dir.path(), "Vellora_UserGuide.html"),
            dir / "Vellora_UserGuide (2).html");
  testing::write_file(dir / "Vellora_UserGuide (2).html", "two");
  EXPECT_EQ(unique_download_path(dir.path(), "Vellora_UserGuide.html"),
            dir / "Vellora_UserGuide (3).html");
  testing::write_file(dir / "notes", "");
  EXPECT_EQ(unique_download_path(dir.path(), "notes"), dir / "notes (2)");
  // A suggested name cannot climb out of the folder.
  EXPECT_EQ(unique_download_path(dir.path(), "../../etc/evil.html"), dir / "evil.html");
  EXPECT_EQ(unique_download_path(dir.path(), ""), dir / "download");
  EXPECT_EQ(unique_download_path(dir.path(), ".."), dir / "download");
}

TEST(Host, VersionsAndAddressesParse) {
  auto version = SemVer::parse("1.2.0");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(*version, (SemVer{1, 2, 0, "", ""}));
  EXPECT_EQ(version->to_string(), "1.2.0");
  auto full = SemVer::parse("1.2.0-beta.1+build.7");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->pre_release, "beta.1");
  EXPECT_EQ(full->build, "build.7");
  EXPECT_EQ(full->to_string(), "1.2.0-beta.1+build.7");
  // Parsing is strict: exactly three numeric parts without leading zeros, and a '-' or '+' must be
  // followed by a non-empty part.
  for (const char* bad : {"", "1.2", "1.2.0.0", "01.2.0", "1.x.0", "1.2.0-", "1.2.0+", "-1.2.0"}) {
    EXPECT_FALSE(SemVer::parse(bad).has_value()) << bad;
  }

  EXPECT_TRUE(Url::parse("http://localhost:5173").has_value());
  EXPECT_FALSE(Url::parse("localhost 5173").has_value());
}

TEST(Permissions, PatternsAndGrantsAreChecked) {
  // A pattern without wildcards matches only the exact name; '?' takes one character and '*' any
  // run. An empty pattern and an unclosed '[' fail to compile.
  auto main = permissions::Glob::compile("main");
  ASSERT_TRUE(main.has_value());
  EXPECT_TRUE(main->matches("main"));
  EXPECT_FALSE(main->matches("main2"));
  auto any = permissions::Glob::compile("ma?n-*");
  ASSERT_TRUE(any.has_value());
  EXPECT_TRUE(any->matches("main-1"));
  EXPECT_FALSE(permissions::Glob::compile("").has_value());
  EXPECT_FALSE(permissions::Glob::compile("main[").has_value());

  auto manifests =
      std::vector{permissions::manifest_for("window", {"title", "set_title"}, {"title"})};
  auto grant = [](std::vector<std::string> names, std::vector<std::string> windows = {"main"}) {
    return std::vector{permissions::Capability{"test", std::move(windows), std::move(names), true}};
  };
  // Each grant here names an unknown permission, an unknown group, a name without its group, or a
  // window pattern that does not compile, and resolve refuses the whole set.
  EXPECT_FALSE(permissions::resolve(manifests, grant({"window:allow-close"})).has_value());
  EXPECT_FALSE(permissions::resolve(manifests, grant({"menu:default"})).has_value());
  EXPECT_FALSE(permissions::resolve(manifests, grant({"default"})).has_value());
  EXPECT_FALSE(permissions::resolve(manifests, grant({"window:default"}, {"[main"})).has_value());

  // A deny beats the default set for the same command, and an explicit allow grants that one
  // command and no other.
  auto denied = permissions::resolve(manifests, grant({"window:default", "window:deny-title"}));
  ASSERT_TRUE(denied.has_value());
  EXPECT_FALSE(denied->allows("window", "title", "main", true));
  auto explicit_allow = permissions::resolve(manifests, grant({"window:allow-set-title"}));
  ASSERT_TRUE(explicit_allow.has_value());
  EXPECT_TRUE(explicit_allow->allows("window", "set_title", "main", true));
  EXPECT_FALSE(explicit_allow->allows("window", "title", "main", true));
}

}  // namespace
}  // namespace vellora::framework
