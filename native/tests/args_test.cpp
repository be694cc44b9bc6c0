/*
 * Tests the helpers that read named arguments out of a command invocation. describe renders a JSON
 * value the way refusal texts quote it. text, optional_text, text_list and value each read one
 * key. Every refusal is prefixed with the key and the command name, and a missing key or a bytes
 * payload gets its own explanation after that prefix.
 */
#include <gtest/gtest.h>

#include "lib/args.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

using nlohmann::json;
using testing::make_call;

TEST(Args, DescribesValuesAsTheReaderDoes) {
  // Strings are quoted with backslash escapes, containers are named only by their kind, and
  // numbers keep their sign and fraction.
  const std::vector<std::pair<json, std::string>> cases = {
      {nullptr, "null"},
      {true, "boolean `true`"},
      {5, "integer `5`"},
      {-3, "integer `-3`"},
      {2.5, "floating point `2.5`"},
      {"a\"b\\c\n", "string \"a\\\"b\\\\c\\n\""},
      {json::array(), "sequence"},
      {json::object(), "map"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(args::describe(value), text) << value.dump();
}

TEST(Args, RefusesMissingAndMistypedArgumentsWithTheirTexts) {
  auto missing = make_call("check_folder_exists", json::object());
  EXPECT_EQ(testing::refusal(args::text(missing.invoke, "folderPath")),
            "invalid args `folderPath` for command `check_folder_exists`: command "
            "check_folder_exists missing required key folderPath");

  // An array payload gets the same missing-key text as an object that lacks the key.
  auto not_object = make_call("delete_project", json::array({"x"}));
  EXPECT_EQ(testing::refusal(args::text(not_object.invoke, "projectId")),
            "invalid args `projectId` for command `delete_project`: command delete_project "
            "missing required key projectId");

  auto number = make_call("save_config", {{"key", "k"}, {"value", 5}});
  EXPECT_EQ(testing::refusal(args::optional_text(number.invoke, "value")),
            "invalid args `value` for command `save_config`: invalid type: integer `5`, expected "
            "a string");

  auto bad_element = make_call("bulk_delete_projects", {{"projectIds", json::array({"a", 1})}});
  EXPECT_EQ(testing::refusal(args::text_list(bad_element.invoke, "projectIds")),
            "invalid args `projectIds` for command `bulk_delete_projects`: invalid type: integer "
            "`1`, expected a string");

  auto bytes = make_call("get_config");
  // Replacing the JSON arguments with raw bytes makes every key read fail, whatever the key.
  bytes.invoke.args = std::vector<std::uint8_t>{1, 2};
  EXPECT_EQ(testing::refusal(args::text(bytes.invoke, "key")),
            "invalid args `key` for command `get_config`: command get_config expected a value "
            "for key key but the IPC call used a bytes payload");
}

TEST(Args, AcceptsWhatTheRulesAllow) {
  auto call = make_call("x", {{"t", " padded "}, {"n", nullptr}, {"l", json::array()}});
  // Text is returned as sent, padding included.
  EXPECT_EQ(*args::text(call.invoke, "t"), " padded ");
  // For optional_text, an explicit null and an absent key both read as no value.
  EXPECT_FALSE(args::optional_text(call.invoke, "n")->has_value());
  EXPECT_FALSE(args::optional_text(call.invoke, "absent")->has_value());
  EXPECT_TRUE(args::text_list(call.invoke, "l")->empty());
  // value keeps them apart: a null that is present comes back as a null JSON value, while an
  // absent key gives no value at all.
  EXPECT_TRUE((*args::value(call.invoke, "n"))->is_null());
  EXPECT_FALSE(args::value(call.invoke, "absent").has_value());
}

}  // namespace
}  // namespace vellora
