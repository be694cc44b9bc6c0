/*
 * Exercises the save_config and get_config commands against the process's shared test database,
 * each run to its end as the dispatcher would run it, and settings::store and load directly on a
 * database that has no config table. The fixture empties the config table before each test, so
 * rows() starts from zero and counts only what the commands wrote. Expectations compare answered
 * values and exact refusal texts, so any change to a message's wording breaks them.
 */
#include <set>

#include <gtest/gtest.h>

#include "lib/dispatcher.hpp"
#include "lib/settings.hpp"
#include "support/answer.hpp"
#include "support/support.hpp"
#include "support/test_database.hpp"

namespace vellora {
namespace {

using nlohmann::json;
using testing::Answer;
using testing::make_call;

Answer save(json args) {
  return testing::run(commands::save_config, "save_config", std::move(args));
}

Answer get(json args) {
  return testing::run(commands::get_config, "get_config", std::move(args));
}

// Counts the rows of the config table, one per stored key, so a test can tell an overwrite from a
// second row.
std::size_t rows() {
  return wait(testing::test_database().fetch_all("SELECT key FROM config")).value().size();
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The database is shared by the whole test process, so rows left by an earlier test would
    // change both rows() and what get_config answers.
    ASSERT_TRUE(wait(testing::test_database().execute("DELETE FROM config")));
  }
};

TEST_F(Settings, StoresAnyKeyAsGivenAndReadsItBack) {
  const std::string buffers =
      "{\"start_date_buffer\":0,\"due_date_buffer\":14,\"production_buffer\":7,"
      "\"install_buffer\":2}";
  struct Case {
    json save;  // the arguments of save_config, or null for none
    std::string key;
    json answer;  // what get_config answers afterwards
  };
  // A key never saved answers null, while a missing, null or empty value all read back as an empty
  // string; keys are not checked against any list, so the empty key and keys with blanks are
  // stored like any other.
  const std::vector<Case> cases = {
      {nullptr, "theme", nullptr},
      {{{"key", "theme"}, {"value", ""}}, "theme", ""},
      {{{"key", "theme"}, {"value", nullptr}}, "theme", ""},
      {{{"key", "theme"}}, "theme", ""},
      {{{"key", "date_buffers"}, {"value", buffers}}, "date_buffers", buffers},
      {{{"key", "company_address"}, {"value", " 1 Main St\n  Springfield "}},
       "company_address",
       " 1 Main St\n  Springfield "},
      {{{"key", "not a setting"}, {"value", "kept"}}, "not a setting", "kept"},
      {{{"key", ""}, {"value", "empty key"}}, "", "empty key"},
  };
  for (const auto& c : cases) {
    // Cleared for each case too, since the cases share one test and the first expects no row for
    // theme.
    ASSERT_TRUE(wait(testing::test_database().execute("DELETE FROM config")));
    if (!c.save.is_null()) {
      EXPECT_EQ(*save(c.save), "Config saved") << c.save;
    }
    EXPECT_EQ(*get({{"key", c.key}}), c.answer) << c.save;
  }
}

TEST_F(Settings, KeepsOneRowPerExactKey) {
  EXPECT_EQ(*save({{"key", "theme"}, {"value", "light"}}), "Config saved");
  EXPECT_EQ(*save({{"key", "theme"}, {"value", "dark"}}), "Config saved");
  EXPECT_EQ(*save({{"key", "Theme"}, {"value", "auto"}}), "Config saved");
  EXPECT_EQ(*get({{"key", "theme"}}), "dark");
  EXPECT_EQ(*get({{"key", "Theme"}}), "auto");
  // Keys match exactly: "Theme" and "theme " are other keys than "theme", so the trailing blank
  // finds nothing and two rows remain.
  EXPECT_EQ(*get({{"key", "theme "}}), nullptr);
  EXPECT_EQ(rows(), 2u);
}

TEST_F(Settings, RefusesArgumentsBeforeWriting) {
  const std::vector<std::pair<json, std::string>> saves = {
      {{{"key", 5}, {"value", "x"}},
       "invalid args `key` for command `save_config`: invalid type: integer `5`, expected a "
       "string"},
      {{{"value", "x"}},
       "invalid args `key` for command `save_config`: command save_config missing required key "
       "key"},
      {{{"key", "logo_width"}, {"value", 200}},
       "invalid args `value` for command `save_config`: invalid type: integer `200`, expected a "
       "string"},
  };
  for (const auto& [args, error] : saves) EXPECT_EQ(save(args).error(), error) << args;
  // Each refusal happens before anything is written, so the table is still empty after all three.
  EXPECT_EQ(rows(), 0u);
  EXPECT_EQ(get({{"key", nullptr}}).error(),
            "invalid args `key` for command `get_config`: invalid type: null, expected a string");
}

TEST_F(Settings, RefusesAValueThatIsNotText) {
  // Rows are inserted directly, so that get_config meets one value stored as a blob and one stored
  // as text that is not valid UTF-8.
  ASSERT_TRUE(wait(testing::test_database().execute(
      "INSERT INTO config VALUES ('company_logo', X'89504E47'), ('bad_text', CAST(X'C0' AS "
      "TEXT))")));
  EXPECT_EQ(get({{"key", "company_logo"}}).error(),
            "Failed to get config: column value holds a BLOB, not text");
  EXPECT_EQ(get({{"key", "bad_text"}}).error(),
            "Failed to get config: column value holds text that is not valid UTF-8");
}

TEST(SettingsOnAFailingDatabase, AnswersWithTheCommandsOwnPrefix) {
  testing::TempDir dir;
  // mode=rwc creates an empty database file, so both calls fail in SQL and each failure carries
  // its command's own prefix.
  auto pool = sql::Pool::open("sqlite:" + (dir / "empty.db").string() + "?mode=rwc").value();
  EXPECT_EQ(testing::refusal(wait(settings::store(*pool, "theme", "dark"))),
            "Failed to save config: no such table: config");
  EXPECT_EQ(testing::refusal(wait(settings::load(*pool, "theme"))),
            "Failed to get config: no such table: config");
}

// The settings sliders save on every movement: every save lands, and one row stays.
TEST_F(Settings, ManyOverlappingSavesOfOneKeyAllLand) {
  // All 150 calls go to the dispatcher before any answer is awaited, so saves of the same key
  // overlap; the value read back may be any of those sent, depending on which save landed last.
  std::vector<testing::Call> calls;
  std::set<std::string> values;
  for (int i = 0; i < 150; ++i) {
    values.insert(std::to_string(100 + i));
    calls.push_back(
        make_call("save_config", {{"key", "logo_width"}, {"value", std::to_string(100 + i)}}));
  }
  for (auto& c : calls) ASSERT_TRUE(command_dispatcher(c.invoke));
  for (auto& c : calls) {
    testing::Answer answer = c.wait(std::chrono::seconds(60));
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_EQ(*answer, "Config saved");
  }
  EXPECT_EQ(rows(), 1u);
  EXPECT_TRUE(values.contains((*get({{"key", "logo_width"}})).get<std::string>()));
}

}  // namespace
}  // namespace vellora
