/*
 * Drives the job commands through the handler the page reaches, and checks both the JSON that
 * comes back and the rows left in the test database. call() looks up a handler by name and waits
 * for its answer. stored() finds one job by reading the whole list back. insert_row writes raw SQL
 * values so tests can plant NULLs, BLOBs and chosen dates. Jobs tests start from an emptied
 * projects table in the database that testing::test_database() returns; the failing-database
 * fixture calls the jobs:: functions directly and drops its triggers in TearDown.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "lib/dispatcher.hpp"
#include "lib/ids.hpp"
#include "lib/jobs.hpp"
#include "support/answer.hpp"
#include "support/support.hpp"
#include "support/test_database.hpp"

namespace vellora {
namespace {

using nlohmann::json;
using testing::Answer;
using testing::make_call;
using testing::TempDir;

// The sixteen editable values a job gets when projectData supplies nothing usable: empty texts,
// the two default choices, and null for the four dates, description, job_folder and vl_hub_links.
// Its keys also decide what editable() compares.
const json kNullProject = {{"cvj_filename", ""},
                           {"job_name", ""},
                           {"job_ticket", ""},
                           {"client_name", ""},
                           {"assigned_user", ""},
                           {"status", "Not Started"},
                           {"priority", "Medium"},
                           {"start_date", nullptr},
                           {"due_date", nullptr},
                           {"production_date", nullptr},
                           {"install_date", nullptr},
                           {"job_tags", ""},
                           {"notes", ""},
                           {"description", nullptr},
                           {"job_folder", nullptr},
                           {"vl_hub_links", nullptr}};

// Runs a job command the way the page calls it and answers what the page receives.
Answer call(const std::string& command, json args = json::object()) {
  auto invocation = make_call(command, std::move(args));
  // Built once; at() throws for a command name that is not in the map.
  static const std::map<std::string, AwaitingCommand> commands = {
      {"get_projects", commands::get_projects},
      {"create_project", commands::create_project},
      {"update_project", commands::update_project},
      {"delete_project", commands::delete_project},
      {"bulk_delete_projects", commands::bulk_delete_projects},
      {"clear_all_projects", commands::clear_all_projects},
  };
  // Blocks until the handler answers, so each call is finished before the next line runs.
  return wait(commands.at(command)(invocation.invoke));
}

// The editable values of a stored job, as get_projects answers them.
json editable(const json& project) {
  json values = json::object();
  // Copies only kNullProject's keys, dropping id, clientId and created_date, which the commands
  // set themselves.
  for (const auto& [key, ignored] : kNullProject.items()) values[key] = project.at(key);
  return values;
}

// Reads the whole list and scans it; null means no job has that id.
json stored(const std::string& id) {
  for (const auto& project : *call("get_projects")) {
    if (project["id"] == id) return project;
  }
  return nullptr;
}

// Values are raw SQL in the order of the nineteen listed columns. An ASSERT failing here ends only
// this helper, not the calling test.
void insert_row(const std::string& values) {
  ASSERT_TRUE(wait(testing::test_database().execute(
      "INSERT INTO projects (id, cvj_filename, job_name, job_ticket, clientId, client_name, "
      "assigned_user, status, priority, start_date, due_date, production_date, install_date, "
      "job_tags, notes, description, job_folder, vl_hub_links, created_date) VALUES (" +
      values + ")")));
}

// system_clock counts from the UTC epoch, so flooring to days gives the UTC date whatever TZ says,
// written as YYYY-MM-DD.
std::string utc_date(std::chrono::system_clock::time_point at) {
  std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(at)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

class Jobs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table keeps its rows between tests, so each one starts empty.
    ASSERT_TRUE(wait(testing::test_database().execute("DELETE FROM projects")));
  }
};

TEST_F(Jobs, ReadsProjectDataKeyByKeyWithWholeDefaults) {
  json full = {{"cvj_filename", "a.cvj"},
               {"job_name", "Kitchen"},
               {"job_ticket", "T-1"},
               {"client_name", "Acme"},
               {"assigned_user", "sam"},
               {"status", "In Progress"},
               {"priority", "High"},
               {"start_date", "2024-01-02"},
               {"due_date", ""},
               {"production_date", "2024-01-04"},
               {"install_date", "2024-01-05"},
               {"job_tags", "a,b"},
               {"notes", " n "},
               {"description", "long"},
               {"job_folder", "/jobs/k"},
               {"vl_hub_links", "[{\"label\":\"\",\"url\":\"x\"}"}};
  json with_ignored = full;
  with_ignored["id"] = "chosen-id";
  with_ignored["created_date"] = "1999-01-01";
  with_ignored["client_id"] = "c1";
  with_ignored["clientId"] = "c1";

  struct Case {
    json project_data;
    json expected;  // the editable values stored
  };
  // Copies the defaults and overwrites only the keys given.
  auto with = [](json values, const json& changes) {
    values.update(changes);
    return values;
  };
  // Each key is read on its own. A value of the wrong JSON type falls back to that key's default
  // and leaves the others alone. Anything other than an object gives all the defaults. An empty
  // text is kept as given, so status "" and due_date "" stay empty rather than becoming the
  // default or null. id, created_date, client_id and clientId are ignored.
  const std::vector<Case> cases = {
      {json::object(), kNullProject},
      {nullptr, kNullProject},
      {json::array({"a.cvj", "Kitchen"}), kNullProject},
      {"Kitchen", kNullProject},
      {{{"job_name", 42}}, kNullProject},
      {{{"status", ""}}, with(kNullProject, {{"status", ""}})},
      {{{"priority", true}, {"start_date", json::object()}, {"description", nullptr}},
       kNullProject},
      {{{"job_name", "Only a name"}}, with(kNullProject, {{"job_name", "Only a name"}})},
      {full, full},
      {with_ignored, full},
  };
  for (const auto& c : cases) {
    auto id = call("create_project", {{"projectData", c.project_data}});
    ASSERT_TRUE(id.has_value()) << c.project_data.dump();
    json project = stored(*id);
    EXPECT_EQ(editable(project), c.expected) << c.project_data.dump();
    EXPECT_NE(project["id"], "chosen-id");
    EXPECT_EQ(project["clientId"], nullptr) << "jobs keep their client by name only";
  }
}

// text() compares the bytes sent, which fixes the order of the keys. The extra "ignored" argument
// shows that unknown arguments do not cause a refusal. NULL in the texts shown as "" reads as an
// empty string; the others read as null.
TEST_F(Jobs, AnswersEachJobAsNineteenKeysInOrder) {
  // A row that another tool filled with NULLs reads as empty texts and nulls.
  insert_row(
      "'r1', 'f.cvj', 'Job', NULL, NULL, 'Acme', NULL, 'Not Started', 'Medium', NULL, NULL, "
      "NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2024-01-01'");
  EXPECT_EQ(call("get_projects", {{"ignored", 1}}).text(),
            "[{\"id\":\"r1\",\"cvj_filename\":\"f.cvj\",\"job_name\":\"Job\",\"job_ticket\":\"\","
            "\"clientId\":null,\"client_name\":\"Acme\",\"assigned_user\":\"\",\"status\":\"Not "
            "Started\",\"priority\":\"Medium\",\"start_date\":null,\"due_date\":null,"
            "\"production_date\":null,\"install_date\":null,\"job_tags\":\"\",\"notes\":\"\","
            "\"description\":null,\"job_folder\":null,\"vl_hub_links\":null,\"created_date\":"
            "\"2024-01-01\"}]");
}

// The list is written straight from the rows; it must read byte for byte as the JSON library
// writes the same records, whatever the texts hold.
TEST_F(Jobs, WritesTheListAsTheJsonLibraryWouldWhateverTheTextsHold) {
  // Quotes, backslashes, control characters, DEL, an embedded NUL (kept by passing the length 10),
  // non-ASCII UTF-8, markup and broken JSON, each stored in every text column.
  const std::vector<std::string> texts = {
      "Quote \"A\" \\ back\\slash",
      "line\nfeed\ttab\rreturn\b\f",
      std::string("nul\0inside", 10),
      "\x01\x1F\x7F control and delete",
      "d\xC3\xA9j\xC3\xA0 \xF0\x9F\x93\x81 \xE2\x80\xA8 separators",
      "</script><b onclick=\"x\">",
      "not json [",
      "",
  };
  auto& pool = testing::test_database();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Fills the eighteen columns from id to vl_hub_links with the same text, then sets the id and
    // a NULL clientId; the pushed date makes nineteen. i % 9 + 1 keeps the day a single digit, and
    // the eight texts get days 01 to 08.
    std::vector<sql::Param> values(18, texts[i]);
    values[0] = "id-" + std::to_string(i);
    values[4] = std::nullopt;  // clientId
    values.push_back("2024-01-0" + std::to_string(i % 9 + 1));
    ASSERT_TRUE(wait(pool.execute(
        "INSERT INTO projects (id, cvj_filename, job_name, job_ticket, clientId, client_name, "
        "assigned_user, status, priority, start_date, due_date, production_date, install_date, "
        "job_tags, notes, description, job_folder, vl_hub_links, created_date) VALUES (?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values)));
  }
  auto list = call("get_projects");
  ASSERT_EQ((*list).size(), texts.size());
  // The strict error handler throws on invalid UTF-8, so the text sent must match the library's
  // compact, non-ASCII-escaping output exactly.
  EXPECT_EQ(list.text(), (*list).dump(-1, ' ', false, json::error_handler_t::strict));
  for (const auto& project : *list) {
    // The list comes newest first, not in insertion order, so the number after "id-" maps each job
    // back to its text.
    const auto at = std::stoul(project["id"].get<std::string>().substr(3));
    EXPECT_EQ(project["notes"], texts[at]);
    EXPECT_EQ(project["vl_hub_links"], texts[at]);
  }
}

// Newest created_date first; YYYY-MM-DD texts sort the same way as the dates they spell.
TEST_F(Jobs, ListsNewestFirstAndAnEmptyTableAsAnEmptyArray) {
  EXPECT_EQ(*call("get_projects"), json::array());
  for (const auto& [id, date] : std::vector<std::pair<std::string, std::string>>{
           {"mid", "2024-06-15"}, {"old", "2023-12-31"}, {"new", "2025-01-01"}}) {
    insert_row("'" + id + "', '', '', '', NULL, '', '', '', '', NULL, NULL, NULL, NULL, '', '', " +
               "NULL, NULL, NULL, '" + date + "'");
  }
  std::vector<std::string> order;
  for (const auto& project : *call("get_projects")) order.push_back(project["id"]);
  EXPECT_EQ(order, (std::vector<std::string>{"new", "mid", "old"}));
}

TEST_F(Jobs, RefusesTheListWhenARowIsNotText) {
  struct Case {
    std::string notes;
    std::string error;
  };
  // One bad row refuses the whole list rather than being skipped, and the message names the
  // column.
  const std::vector<Case> cases = {
      {"X'0001'", "Failed to fetch projects: column notes holds a BLOB, not text"},
      {"CAST(X'FF' AS TEXT)",
       "Failed to fetch projects: column notes holds text that is not "
       "valid UTF-8"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(wait(testing::test_database().execute("DELETE FROM projects")));
    insert_row("'bad', '', '', '', NULL, '', '', '', '', NULL, NULL, NULL, NULL, '', " + c.notes +
               ", NULL, NULL, NULL, '2024-01-01'");
    EXPECT_EQ(call("get_projects").error(), c.error);
  }
}

TEST_F(Jobs, MakesRandomVersion4IdsAndTheUtcCreationDate) {
  std::set<std::string> seen;
  // Far east and far west of UTC: at any moment one of them has another local date than UTC.
  for (const char* zone : {"XXX-14", "YYY+12"}) {
    testing::ScopedEnv tz("TZ", zone);
    // The C library reads TZ only through tzset(), so it is called after each change.
    tzset();
    const std::string before = utc_date(std::chrono::system_clock::now());
    auto id = call("create_project", {{"projectData", json::object()}});
    // Dates taken before and after the create allow for the UTC day changing during the call.
    const std::string after = utc_date(std::chrono::system_clock::now());
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(testing::is_uuid_v4((*id).get<std::string>())) << id.text();
    seen.insert((*id).get<std::string>());
    std::string created = stored(*id)["created_date"];
    EXPECT_TRUE(created == before || created == after) << zone << ": " << created;
  }
  // ScopedEnv has put TZ back by now; tzset() makes the C library read the restored value.
  tzset();
  for (int i = 0; i < 50; ++i) {
    std::string id = ids::new_uuid_v4();
    EXPECT_TRUE(testing::is_uuid_v4(id)) << id;
    seen.insert(id);
  }
  // Two created ids plus fifty generated ones, all distinct.
  EXPECT_EQ(seen.size(), 52u);
}

TEST_F(Jobs, UpdatesAllSixteenValuesAndKeepsIdAndCreationDate) {
  insert_row(
      "'j1', 'a.cvj', 'Old', 'T', NULL, 'Acme', 'sam', 'Completed', 'High', '2024-01-01', "
      "'2024-01-02', '2024-01-03', '2024-01-04', 'tag', 'note', 'desc', '/f', '[]', "
      "'2020-02-02'");
  // An update replaces all sixteen values: those missing from projectData go back to their
  // defaults instead of keeping the old values.
  EXPECT_EQ(*call("update_project", {{"projectId", "j1"}, {"projectData", {{"job_name", "New"}}}}),
            "Project j1 updated successfully");
  json project = stored("j1");
  json expected = kNullProject;
  expected["job_name"] = "New";
  EXPECT_EQ(editable(project), expected);
  EXPECT_EQ(project["created_date"], "2020-02-02");

  // Ids match case-sensitively, so J1 is not j1, and a refused update changes nothing.
  EXPECT_EQ(call("update_project", {{"projectId", "J1"}, {"projectData", json::object()}}).error(),
            "Project with id J1 not found");
  EXPECT_EQ(stored("j1")["job_name"], "New") << "nothing else changed";
}

TEST_F(Jobs, DeletesOneJobOrSaysWhyNot) {
  // Deleting the same id twice shows the second call finds nothing.
  auto id = *call("create_project", {{"projectData", json::object()}});
  EXPECT_EQ(call("delete_project", {{"projectId", "nope"}}).error(),
            "Project with id nope not found");
  EXPECT_EQ(*call("delete_project", {{"projectId", id}}),
            "Project " + id.get<std::string>() + " deleted successfully");
  EXPECT_EQ(stored(id), nullptr);
  EXPECT_EQ(call("delete_project", {{"projectId", id}}).error(),
            "Project with id " + id.get<std::string>() + " not found");
}

TEST_F(Jobs, BulkDeleteCountsTheRowsRemoved) {
  struct Case {
    std::vector<std::string> ids;  // "a", "b", "c" exist before each case
    std::string answer;            // a refusal starts with "!"
    std::size_t left;
  };
  // Duplicate ids count once and unknown ids are skipped. A refusal comes only for an empty list,
  // before the table is touched, or when no row went. One row takes the singular "project".
  const std::vector<Case> cases = {
      {{}, "!No projects specified for deletion", 3},
      {{"a"}, "Successfully deleted 1 project", 2},
      {{"a", "a"}, "Successfully deleted 1 project", 2},
      {{"a", "b", "unknown"}, "Successfully deleted 2 projects", 1},
      {{"c", "b", "a"}, "Successfully deleted 3 projects", 0},
      {{"unknown", "other"}, "!No projects were deleted", 3},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(wait(testing::test_database().execute("DELETE FROM projects")));
    for (const char* id : {"a", "b", "c"}) {
      insert_row("'" + std::string(id) +
                 "', '', '', '', NULL, '', '', '', '', NULL, NULL, NULL, NULL, '', '', NULL, NULL, "
                 "NULL, '2024-01-01'");
    }
    auto answer = call("bulk_delete_projects", {{"projectIds", c.ids}});
    if (c.answer.starts_with("!")) {
      EXPECT_EQ(answer.error(), c.answer.substr(1)) << json(c.ids).dump();
    } else {
      EXPECT_EQ(*answer, c.answer) << json(c.ids).dump();
    }
    EXPECT_EQ((*call("get_projects")).size(), c.left) << json(c.ids).dump();
  }
}

TEST_F(Jobs, ClearAllCountsEveryRowAndKeepsItsPlural) {
  // The text says "projects" even for 0 and 1, and each clear leaves the table empty for the next
  // round.
  for (std::size_t count : {0u, 1u, 5u}) {
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(call("create_project", {{"projectData", json::object()}}).has_value());
    }
    EXPECT_EQ(*call("clear_all_projects"),
              "Cleared " + std::to_string(count) + " projects from database");
    EXPECT_EQ(*call("get_projects"), json::array());
  }
}

TEST_F(Jobs, RefusesArgumentsBeforeTouchingTheTable) {
  auto kept = *call("create_project", {{"projectData", {{"job_name", "Kept"}}}});
  struct Case {
    std::string command;
    json args;
    std::string error;
  };
  // Argument types are checked before any statement runs: each refusal names the key and the type
  // found. The last two lines confirm the table still holds only the kept job, unchanged.
  const std::vector<Case> cases = {
      {"update_project", json::object(),
       "invalid args `projectId` for command `update_project`: command update_project missing "
       "required key projectId"},
      {"update_project",
       {{"projectId", kept}},
       "invalid args `projectData` for command `update_project`: command update_project missing "
       "required key projectData"},
      {"update_project",
       {{"projectId", 7}, {"projectData", json::object()}},
       "invalid args `projectId` for command `update_project`: invalid type: integer `7`, "
       "expected a string"},
      {"create_project", json::object(),
       "invalid args `projectData` for command `create_project`: command create_project missing "
       "required key projectData"},
      {"delete_project",
       {{"projectId", nullptr}},
       "invalid args `projectId` for command `delete_project`: invalid type: null, expected a "
       "string"},
      {"bulk_delete_projects",
       {{"projectIds", json::array({kept, 1})}},
       "invalid args `projectIds` for command `bulk_delete_projects`: invalid type: integer `1`, "
       "expected a string"},
      {"bulk_delete_projects",
       {{"projectIds", kept}},
       "invalid args `projectIds` for command `bulk_delete_projects`: invalid type: string \"" +
           kept.get<std::string>() + "\", expected a sequence"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.command, c.args).error(), c.error) << c.args;
  EXPECT_EQ(stored(kept)["job_name"], "Kept");
  EXPECT_EQ((*call("get_projects")).size(), 1u);
}

// Each failure of the database is answered with the command's own prefix. Triggers make the
// one statement that a case is about fail (or, with IGNORE, change nothing); they are dropped
// again however the test ends.
class JobsOnAFailingDatabase : public ::testing::Test {
 protected:
  // Drops all four with IF EXISTS, so a test that stops early still leaves no trigger behind.
  void TearDown() override {
    for (const char* trigger : {"no_update", "no_insert", "skip_delete", "no_delete"}) {
      ASSERT_TRUE(wait(pool.execute("DROP TRIGGER IF EXISTS " + std::string(trigger))));
    }
  }
  sql::Pool& pool = testing::test_database();
  // The all-default values read from an empty object, shared by every call below.
  const jobs::ProjectData data = jobs::read_project_data(json::object());
};

TEST_F(JobsOnAFailingDatabase, AnswersWithTheCommandsOwnPrefix) {
  TempDir dir;
  // mode=rwc creates an empty file with no tables. update and remove first look the job up, so
  // they fail with the existence-check prefix instead of their own.
  auto no_tables = sql::Pool::open("sqlite:" + (dir / "empty.db").string() + "?mode=rwc").value();
  EXPECT_EQ(testing::refusal(wait(jobs::list_json(*no_tables))),
            "Failed to fetch projects: no such table: projects");
  EXPECT_EQ(testing::refusal(wait(jobs::create(*no_tables, data))),
            "Failed to create project: no such table: projects");
  EXPECT_EQ(testing::refusal(wait(jobs::update(*no_tables, "x", data))),
            "Failed to check project existence: no such table: projects");
  EXPECT_EQ(testing::refusal(wait(jobs::remove(*no_tables, "x"))),
            "Failed to check project existence: no such table: projects");
  EXPECT_EQ(testing::refusal(wait(jobs::remove_many(*no_tables, {"x"}))),
            "Failed to delete projects: no such table: projects");
  EXPECT_EQ(testing::refusal(wait(jobs::remove_all(*no_tables))),
            "Failed to clear projects: no such table: projects");

  ASSERT_TRUE(wait(pool.execute("DELETE FROM projects")));
  auto id = wait(jobs::create(pool, data));
  ASSERT_TRUE(id) << id.error();
  // RAISE(ABORT, ...) fails the statement, and its message follows the command's prefix.
  ASSERT_TRUE(wait(pool.execute(
      "CREATE TRIGGER no_update BEFORE UPDATE ON projects BEGIN SELECT RAISE(ABORT, 'locked "
      "job'); END")));
  EXPECT_EQ(testing::refusal(wait(jobs::update(pool, *id, data))),
            "Failed to update project: locked job");
  ASSERT_TRUE(
      wait(pool.execute("CREATE TRIGGER no_insert BEFORE INSERT ON projects BEGIN SELECT "
                        "RAISE(ABORT, 'full'); END")));
  EXPECT_EQ(testing::refusal(wait(jobs::create(pool, data))), "Failed to create project: full");
  // RAISE(IGNORE) skips each delete without an error, so nothing is removed: the single and bulk
  // deletes refuse, while clearing everything reports 0.
  ASSERT_TRUE(wait(pool.execute(
      "CREATE TRIGGER skip_delete BEFORE DELETE ON projects BEGIN SELECT RAISE(IGNORE); END")));
  EXPECT_EQ(testing::refusal(wait(jobs::remove(pool, *id))), "No project was deleted");
  EXPECT_EQ(testing::refusal(wait(jobs::remove_many(pool, {*id}))), "No projects were deleted");
  EXPECT_EQ(wait(jobs::remove_all(pool)).value(), "Cleared 0 projects from database");
  // Dropped first, so the aborting trigger created next is what the deletes meet.
  ASSERT_TRUE(wait(pool.execute("DROP TRIGGER skip_delete")));
  ASSERT_TRUE(wait(pool.execute(
      "CREATE TRIGGER no_delete BEFORE DELETE ON projects BEGIN SELECT RAISE(ABORT, 'kept'); "
      "END")));
  EXPECT_EQ(testing::refusal(wait(jobs::remove(pool, *id))), "Failed to delete project: kept");
  EXPECT_EQ(testing::refusal(wait(jobs::remove_many(pool, {*id}))),
            "Failed to delete projects: kept");
  EXPECT_EQ(testing::refusal(wait(jobs::remove_all(pool))), "Failed to clear projects: kept");
}

// One statement takes at most SQLite's default number of values, 32,766, whatever limit the
// library was built with.
TEST_F(Jobs, BulkDeleteTakesAtMostTheDefaultNumberOfIds) {
  // Every id is unknown, so the no-rows refusal proves the statement ran with 32,766 values; one
  // more makes the statement itself fail.
  std::vector<std::string> ids(32766);
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = "unknown-" + std::to_string(i);
  EXPECT_EQ(call("bulk_delete_projects", {{"projectIds", ids}}).error(),
            "No projects were deleted");
  ids.push_back("one-too-many");
  EXPECT_EQ(call("bulk_delete_projects", {{"projectIds", ids}}).error(),
            "Failed to delete projects: too many SQL variables");
}

// The page may send many creates at once (an import, a fast double submit): each one lands.
TEST_F(Jobs, EveryOneOfManyConcurrentCreatesLands) {
  constexpr int kCreates = 200;
  std::vector<testing::Call> calls;
  calls.reserve(kCreates);
  for (int i = 0; i < kCreates; ++i) {
    calls.push_back(
        make_call("create_project", {{"projectData", {{"job_name", "Job " + std::to_string(i)}}}}));
  }
  // Every create is dispatched before any answer is awaited, so they run at the same time.
  for (auto& c : calls) ASSERT_TRUE(command_dispatcher(c.invoke));
  std::set<std::string> ids;
  for (auto& c : calls) {
    // Waits up to a minute for each answer; each must be a distinct id, and the list must hold all
    // 200 jobs.
    testing::Answer answer = c.wait(std::chrono::seconds(60));
    ASSERT_TRUE(answer.has_value()) << answer.error();
    ids.insert((*answer).get<std::string>());
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kCreates));
  EXPECT_EQ((*call("get_projects")).size(), static_cast<std::size_t>(kCreates));
}

}  // namespace
}  // namespace vellora
