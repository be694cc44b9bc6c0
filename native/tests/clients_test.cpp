/*
 * Exercises the client commands end to end against the shared test database, along with the
 * white-space trim they rely on. Each test sends a command through call() and reads back what
 * get_clients returns through stored() and stored_ids(). The Clients fixture empties the clients
 * table before every test. Tests that add triggers, project rows or a renamed table undo them
 * before their checks, so later tests start from the same schema.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "lib/clients.hpp"
#include "lib/ids.hpp"
#include "lib/white_space.hpp"
#include "support/answer.hpp"
#include "support/support.hpp"
#include "support/test_database.hpp"

namespace vellora {
namespace {

using nlohmann::json;
using testing::make_call;
using testing::test_database;

// Builds the invocation with make_call and waits for the matching command's answer. Any name other
// than the four listed runs cleanup_duplicate_clients.
testing::Answer call(const std::string& command, json args = json::object()) {
  auto pending = make_call(command, std::move(args));
  if (command == "get_clients") return wait(commands::get_clients(pending.invoke));
  if (command == "create_client") return wait(commands::create_client(pending.invoke));
  if (command == "update_client") return wait(commands::update_client(pending.invoke));
  if (command == "delete_client") return wait(commands::delete_client(pending.invoke));
  return wait(commands::cleanup_duplicate_clients(pending.invoke));
}

// create_client expects the record under the client key. On success its answer holds the new id.
testing::Answer create(json client) {
  return call("create_client", {{"client", std::move(client)}});
}

// Runs raw SQL for setup. A failure here ends only this helper, not the calling test, and prints
// the statement with the database's error.
void run(const std::string& statement) {
  auto done = wait(test_database().execute(statement));
  ASSERT_TRUE(done) << statement << ": " << done.error();
}

// The stored client as get_clients answers it, or null.
Value stored(const std::string& id) {
  // Fetches the whole list on every call and returns the first entry whose id equals the given
  // text.
  const auto clients = call("get_clients");
  for (const auto& client : *clients) {
    if (client["id"] == id) return client;
  }
  return nullptr;
}

// Ids come back in get_clients order, which is by name, so tests that need a set sort them first.
std::vector<std::string> stored_ids() {
  std::vector<std::string> ids;
  const auto clients = call("get_clients");
  for (const auto& client : *clients) ids.push_back(client["id"]);
  return ids;
}

// Only clients is emptied here, not projects, so a test that links a project to a client must
// remove that project itself.
class Clients : public ::testing::Test {
 protected:
  void SetUp() override { run("DELETE FROM clients"); }
};

TEST(ClientNames, TrimEveryUnicodeWhiteSpaceAtBothEndsOnly) {
  const std::vector<std::string> spaces = {
      "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
      "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
      "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
  // Each white-space character is doubled at the front, placed between a and b, and added once at
  // the end. Only the outer ones go: with a plain blank, "  a b " becomes "a b".
  for (const std::string& space : spaces) {
    EXPECT_EQ(text::trim(space + space + "a" + space + "b" + space), "a" + space + "b");
  }
  // Format characters and other look-alikes are not white space.
  for (std::string kept : {"\u200B", "\uFEFF", "\u180E", "\u00AD"}) {
    EXPECT_EQ(text::trim(kept + "a" + kept), kept + "a" + kept);
  }
  // A string made only of white space trims to the empty string.
  EXPECT_EQ(text::trim(" \u00A0\u3000 "), "");
}

TEST_F(Clients, CreateStoresTheTrimmedNameWithANewIdAndTodaysDate) {
  // The name starts with a no-break space and a blank and ends with an ideographic space; all
  // three are trimmed before storing.
  auto id = create({{"full_name", "\u00A0 Acme\u3000"}});
  ASSERT_TRUE(id) << id.error();
  const std::string text = *id;
  // create_client answers with the new id, which is a version 4 UUID.
  EXPECT_TRUE(testing::is_uuid_v4(text)) << text;
  // Everything the record did not carry is NULL.
  EXPECT_EQ(stored(text), Value({{"id", text},
                                 {"full_name", "Acme"},
                                 {"email", nullptr},
                                 {"phone", nullptr},
                                 {"mobile", nullptr},
                                 {"fax", nullptr},
                                 {"mailing_street", nullptr},
                                 {"mailing_city", nullptr},
                                 {"mailing_state", nullptr},
                                 {"mailing_zip", nullptr},
                                 {"description", nullptr},
                                 {"created_date", ids::utc_date_today()}}));
  EXPECT_NE(*create({{"full_name", "Other"}}), *id);
}

TEST_F(Clients, CreateKeepsEmptyAndPaddedContactTextsAsSent) {
  auto id =
      create({{"full_name", "Form"}, {"email", ""}, {"phone", " 555 0100"}, {"description", ""}});
  ASSERT_TRUE(id) << id.error();
  const Value client = stored(*id);
  EXPECT_EQ(client["email"], "");
  EXPECT_EQ(client["phone"], " 555 0100");
  EXPECT_EQ(client["description"], "");
  // The check compares the trimmed phone with the stored, padded one: no match.
  EXPECT_TRUE(create({{"full_name", "Form"}, {"phone", " 555 0100"}}));
}

TEST_F(Clients, CreateRefusesANameOfWhiteSpaceOnly) {
  for (const char* name : {"", "   ", "\t\u00A0\u3000"}) {
    // Empty, blank and Unicode-white-space names all trim to nothing and get the same refusal.
    EXPECT_EQ(create({{"full_name", name}}).error(), "Client name is required");
  }
  // A missing full_name fails earlier, in argument parsing, with a message that names both the
  // argument and the field.
  EXPECT_EQ(create({{"phone", "1"}}).error(),
            "invalid args `client` for command `create_client`: missing field `full_name`");
  EXPECT_TRUE(stored_ids().empty());
}

// The check uses the new record's trimmed email when it is not blank, otherwise its phone,
// otherwise its name, compared case-sensitively. A match on the chosen field refuses the record
// even if the other fields differ. A miss on it lets the record through even if another field
// matches, as with e2@x and phone 555.
TEST_F(Clients, CreateRefusesADuplicateByEmailElsePhoneElseName) {
  const json stored_client = {{"full_name", "Acme"}, {"email", "e1@x"}, {"phone", "555"}};
  const std::string refused = "DUPLICATE_CLIENT: A client named 'Acme' already exists";
  const std::vector<std::pair<json, bool>> cases = {
      {{{"full_name", "Acme"}, {"email", "e1@x"}}, true},
      {{{"full_name", " Acme "}, {"email", " e1@x\u00A0"}}, true},  // trimmed for the check
      {{{"full_name", "Acme"}, {"email", "e2@x"}}, false},
      {{{"full_name", "Acme"}, {"email", "e2@x"}, {"phone", "555"}}, false},  // email decides
      {{{"full_name", "Acme"}}, true},                                        // name only
      {{{"full_name", "Acme"}, {"email", nullptr}, {"phone", nullptr}}, true},
      {{{"full_name", "acme"}}, false},  // case counts
      {{{"full_name", "Acme"}, {"phone", "555"}}, true},
      {{{"full_name", "Acme"}, {"email", " "}, {"phone", "555"}}, true},  // blank email: phone
      {{{"full_name", "Acme"}, {"phone", "556"}}, false},
  };
  // Each case starts from a table that holds only stored_client, so one case's insert cannot
  // decide the next case.
  for (const auto& [client, duplicate] : cases) {
    run("DELETE FROM clients");
    ASSERT_TRUE(create(stored_client));
    auto answer = create(client);
    if (duplicate) {
      EXPECT_EQ(answer.error(), refused) << client.dump();
      EXPECT_EQ(stored_ids().size(), 1u) << client.dump();
    } else {
      EXPECT_TRUE(answer) << client.dump() << ": " << answer.error();
      EXPECT_EQ(stored_ids().size(), 2u) << client.dump();
    }
  }
}

// mobile, fax and the mailing fields are rewritten only when their key is sent. A null clears the
// field, an empty text is stored as empty, and an absent key keeps the old value.
TEST_F(Clients, ContactFieldsAreStoredOnCreateAndRewrittenOnlyWhenSent) {
  auto id = create({{"full_name", "Acme"},
                    {"mobile", "m1"},
                    {"fax", "f1"},
                    {"mailing_street", "s1"},
                    {"mailing_city", "c1"},
                    {"mailing_state", "st1"},
                    {"mailing_zip", "z1"}});
  ASSERT_TRUE(id) << id.error();
  EXPECT_EQ(stored(*id)["mailing_state"], "st1");

  ASSERT_TRUE(call("update_client", {{"clientId", *id},
                                     {"client",
                                      {{"full_name", "Acme"},
                                       {"mobile", "m2"},
                                       {"mailing_city", nullptr},
                                       {"mailing_zip", ""}}}}));
  const Value client = stored(*id);
  EXPECT_EQ(client["mobile"], "m2");
  EXPECT_EQ(client["fax"], "f1");
  EXPECT_EQ(client["mailing_street"], "s1");
  EXPECT_EQ(client["mailing_city"], nullptr);
  EXPECT_EQ(client["mailing_state"], "st1");
  EXPECT_EQ(client["mailing_zip"], "");

  // The array form carries no contact fields: all stay.
  ASSERT_TRUE(
      call("update_client", {{"clientId", *id}, {"client", {"Acme", nullptr, nullptr, nullptr}}}));
  EXPECT_EQ(stored(*id)["mobile"], "m2");
  EXPECT_EQ(stored(*id)["fax"], "f1");
}

TEST_F(Clients, UpdateRewritesNameAndContactAndKeepsIdAndDate) {
  // The row is inserted directly, so created_date is a known past date that the update must leave
  // alone.
  run("INSERT INTO clients (id, full_name, email, phone, description, created_date) "
      "VALUES ('c1', 'Old', 'o@x', '1', 'd', '2020-01-02')");
  // The name arrives with a leading ideographic space and a trailing blank and is stored trimmed.
  // Success is answered with a message that names the id.
  EXPECT_EQ(*call("update_client",
                  {{"clientId", "c1"}, {"client", {{"full_name", "\u3000New "}, {"phone", "2"}}}}),
            "Client c1 updated successfully");
  const Value client = stored("c1");
  EXPECT_EQ(client["full_name"], "New");
  EXPECT_EQ(client["phone"], "2");
  EXPECT_EQ(client["email"], nullptr);  // not sent: cleared
  // Like email, description was not sent and is cleared. These fields have no keep-when-absent
  // rule, unlike the contact fields in the test above.
  EXPECT_EQ(client["description"], nullptr);
  EXPECT_EQ(client["created_date"], "2020-01-02");
}

TEST_F(Clients, UpdateChecksTheIdBeforeTheName) {
  run("INSERT INTO clients (id, full_name, created_date) VALUES ('c1', 'Kept', '2020-01-02')");
  // Existence is checked before the name, so an unknown id with a blank name reports not-found.
  // The id is used exactly as sent: an empty id and one with a leading blank are both unknown, and
  // the message shows them verbatim, which gives the double spaces.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"clientId", "nope"}, {"client", {{"full_name", " "}}}}, "Client with id nope not found"},
      {{{"clientId", ""}, {"client", {{"full_name", "A"}}}}, "Client with id  not found"},
      {{{"clientId", " c1"}, {"client", {{"full_name", "A"}}}}, "Client with id  c1 not found"},
      {{{"clientId", "c1"}, {"client", {{"full_name", "\t"}}}}, "Client name is required"},
      {json::object(),
       "invalid args `clientId` for command `update_client`: command update_client missing "
       "required key clientId"},
  };
  for (const auto& [args, error] : cases) {
    EXPECT_EQ(call("update_client", args).error(), error) << args.dump();
  }
  // None of the refused updates changed the row.
  EXPECT_EQ(stored("c1")["full_name"], "Kept");
}

TEST_F(Clients, DeleteRemovesTheRowOnce) {
  run("INSERT INTO clients (id, full_name, created_date) VALUES ('c1', 'A', '2020-01-02')");
  // The second delete finds no row and reports not-found instead of succeeding again.
  EXPECT_EQ(*call("delete_client", {{"clientId", "c1"}}), "Client c1 deleted successfully");
  EXPECT_EQ(call("delete_client", {{"clientId", "c1"}}).error(), "Client with id c1 not found");
  // A non-string id is refused during argument parsing, before any lookup.
  EXPECT_EQ(call("delete_client", {{"clientId", 1}}).error(),
            "invalid args `clientId` for command `delete_client`: invalid type: integer `1`, "
            "expected a string");
}

TEST_F(Clients, DeleteReportsARowThatStaysOrVanished) {
  run("INSERT INTO clients (id, full_name, created_date) VALUES ('c1', 'A', '2020-01-02')");
  // A job that names the client keeps it.
  run("INSERT INTO projects (id, cvj_filename, job_name, clientId, client_name, created_date) "
      "VALUES ('p1', 'a.cvj', 'Job', 'c1', 'A', '2020-01-02')");
  // A project that names c1 makes the delete fail on the foreign key. SQLite's message follows the
  // command's prefix.
  auto refused = call("delete_client", {{"clientId", "c1"}});
  // The project row is removed here, because otherwise the next test's SetUp could not delete this
  // client.
  run("DELETE FROM projects");
  EXPECT_EQ(refused.error(), "Failed to delete client: FOREIGN KEY constraint failed");

  // The check finds the row but the delete removes nothing (as when another call was first).
  run("CREATE TRIGGER skip_client_delete BEFORE DELETE ON clients BEGIN SELECT RAISE(IGNORE); END");
  // RAISE(IGNORE) makes SQLite skip the row silently, so the DELETE succeeds while changing zero
  // rows.
  auto skipped = call("delete_client", {{"clientId", "c1"}});
  run("DROP TRIGGER skip_client_delete");
  // Zero changed rows after a successful existence check is a separate error, distinct from
  // not-found.
  EXPECT_EQ(skipped.error(), "No client was deleted");
}

TEST_F(Clients, CleanupRemovesDuplicatesThenNamelessRowsAndCountsEach) {
  // An empty table answers with both counts at zero.
  EXPECT_EQ(*call("cleanup_duplicate_clients"),
            "Cleanup complete: 0 duplicates removed, 0 empty entries removed");
  // Duplicates share full_name, email and phone. NULL matches NULL but does not match the empty
  // text, so n1 and n2 stay. Case counts, so k1 and k2 stay. Of the three Same rows, a survives:
  // it has the smallest id, though b was inserted first. The 3 removed are b, c and one of x2 and
  // x3; the 2 empty entries are x1 and the other one. Only an exactly empty name counts as empty,
  // so w, with two blanks, stays.
  run("INSERT INTO clients (id, full_name, email, phone, created_date) VALUES "
      "('b', 'Same', 'e', 'p', 'd'), ('a', 'Same', 'e', 'p', 'd'), ('c', 'Same', 'e', 'p', 'd'), "
      "('n1', 'Null', NULL, 'p', 'd'), ('n2', 'Null', '', 'p', 'd'), "
      "('k1', 'Case', 'e', NULL, 'd'), ('k2', 'case', 'e', NULL, 'd'), "
      "('x1', '', NULL, NULL, 'd'), ('x2', '', 'e', NULL, 'd'), ('x3', '', 'e', NULL, 'd'), "
      "('w', '  ', NULL, NULL, 'd')");
  EXPECT_EQ(*call("cleanup_duplicate_clients"),
            "Cleanup complete: 3 duplicates removed, 2 empty entries removed");
  auto ids = stored_ids();
  std::ranges::sort(ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "k1", "k2", "n1", "n2", "w"}));
}

TEST_F(Clients, CleanupKeepsTheFirstStatementsWorkWhenTheSecondFails) {
  run("INSERT INTO clients (id, full_name, created_date) VALUES "
      "('a', 'Dup', 'd'), ('b', 'Dup', 'd'), ('x', '', 'd')");
  // The trigger lets the duplicate delete through, since those rows are named Dup, but aborts any
  // delete of a nameless row.
  run("CREATE TRIGGER keep_nameless BEFORE DELETE ON clients WHEN OLD.full_name = '' "
      "BEGIN SELECT RAISE(ABORT, 'kept'); END");
  auto answer = call("cleanup_duplicate_clients");
  // The trigger is dropped before the checks so that it never reaches a later test.
  run("DROP TRIGGER keep_nameless");
  EXPECT_EQ(answer.error(), "Failed to remove empty clients: kept");
  // b stays deleted, because the failed second statement did not undo the first. The empty name
  // sorts before Dup.
  EXPECT_EQ(stored_ids(), (std::vector<std::string>{"x", "a"}));
}

TEST_F(Clients, GetListsByNameInByteOrder) {
  run("INSERT INTO clients (id, full_name, created_date) VALUES "
      "('1', 'alpha', 'd'), ('2', 'Zeta', 'd'), ('3', 'Beta', 'd'), ('4', '\u00C4ra', 'd')");
  // SQLite lets a TEXT primary key hold NULL, so this row has no id.
  run("INSERT INTO clients (id, full_name, created_date) VALUES (NULL, 'beta', 'd')");
  std::vector<std::string> names;
  const auto clients = call("get_clients");
  for (const auto& client : *clients) names.push_back(client["full_name"]);
  // Byte order puts upper case before lower case, and the multi-byte UTF-8 Ä after every ASCII
  // letter.
  EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Zeta", "alpha", "beta", "\u00C4ra"}));
  EXPECT_EQ(stored("")["full_name"], "beta");  // a NULL id reads as the empty text
}

TEST_F(Clients, GetFailsOnAValueThatIsNotText) {
  // One value is a BLOB and the other a TEXT cast from bytes. get_clients refuses both instead of
  // skipping the row, and its error names the column.
  for (const char* value : {"x'00ff'", "CAST(x'ff' AS TEXT)"}) {
    run("DELETE FROM clients");
    run(std::string("INSERT INTO clients (id, full_name, description, created_date) VALUES "
                    "('1', 'A', ") +
        value + ", 'd')");
    auto answer = call("get_clients");
    ASSERT_FALSE(answer) << value;
    EXPECT_TRUE(answer.error().starts_with("Failed to fetch clients: ")) << answer.error();
    EXPECT_NE(answer.error().find("description"), std::string::npos) << answer.error();
  }
}

TEST_F(Clients, DatabaseFailuresAreReportedWithTheirCause) {
  run("INSERT INTO clients (id, full_name, created_date) VALUES ('c1', 'A', 'd')");
  // These triggers make the insert and the update fail inside SQLite after the commands' own
  // checks have passed. The trigger's text follows each command's prefix.
  run("CREATE TRIGGER refuse_insert BEFORE INSERT ON clients BEGIN SELECT RAISE(ABORT, 'no'); END");
  run("CREATE TRIGGER refuse_update BEFORE UPDATE ON clients BEGIN SELECT RAISE(ABORT, 'no'); END");
  auto insert = create({{"full_name", "B"}});
  auto update = call("update_client", {{"clientId", "c1"}, {"client", {{"full_name", "B"}}}});
  run("DROP TRIGGER refuse_insert");
  run("DROP TRIGGER refuse_update");
  EXPECT_EQ(insert.error(), "Failed to create client: no");
  EXPECT_EQ(update.error(), "Failed to update client: no");

  // Without the table every first statement fails.
  run("ALTER TABLE clients RENAME TO clients_away");
  // Each prefix names the step that ran first: the duplicate check for create, the existence check
  // for update and delete, and duplicate removal for cleanup.
  const std::vector<std::pair<CommandResult, std::string>> answers = {
      {call("get_clients"), "Failed to fetch clients: "},
      {create({{"full_name", "B"}}), "Failed to check for duplicates: "},
      {call("update_client", {{"clientId", "c1"}, {"client", {{"full_name", "B"}}}}),
       "Failed to check client existence: "},
      {call("delete_client", {{"clientId", "c1"}}), "Failed to check client existence: "},
      {call("cleanup_duplicate_clients"), "Failed to remove duplicates: "},
  };
  // The table is renamed back before any ASSERT could end the test early and leave the table
  // missing.
  run("ALTER TABLE clients_away RENAME TO clients");
  for (const auto& [answer, prefix] : answers) {
    ASSERT_FALSE(answer) << prefix;
    EXPECT_TRUE(answer.error().starts_with(prefix)) << answer.error();
    EXPECT_NE(answer.error().find("no such table"), std::string::npos) << answer.error();
  }
}

}  // namespace
}  // namespace vellora
