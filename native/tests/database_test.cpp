/*
 * Tests database start-up. init_database makes or opens the file under the data folder, creates
 * the projects, clients and config tables with a fixed SQL text, adds missing columns to an older
 * projects table, and refuses an unusable folder or file. Further tests cover foreign-key
 * enforcement on every pooled connection, the process-wide pool holder that can be filled once,
 * and the errors that startup_database_block reports. The Database fixture points XDG_DATA_HOME at
 * a fresh temporary folder, so each test starts from an empty profile.
 */
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "lib/database.hpp"
#include "lib/startup.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The column order of a newly created projects table. A second start must leave it unchanged.
const std::vector<std::string> kNewProjectColumns = {
    "id",          "cvj_filename",    "job_name",     "job_ticket",  "clientId",
    "client_name", "assigned_user",   "status",       "priority",    "start_date",
    "due_date",    "production_date", "install_date", "job_tags",    "notes",
    "description", "job_folder",      "created_date", "vl_hub_links"};

std::vector<std::string> column_names(sql::Pool& pool, const std::string& table) {
  std::vector<std::string> names;
  const auto rows = wait(pool.fetch_all("PRAGMA table_info(" + table + ")")).value();
  for (const auto& row : rows) {
    names.push_back(row.text("name").value());
  }
  return names;
}

// Reads the creation text SQLite stored for the table, or "no table" when there is none, so a
// mismatch prints something readable.
std::string stored_definition(sql::Pool& pool, const std::string& table) {
  auto row =
      wait(pool.fetch_optional("SELECT sql FROM sqlite_master WHERE name = ?", {table})).value();
  return row ? row->text("sql").value() : "no table";
}

// A data folder of its own for each test, as a fresh user profile would have.
class Database : public ::testing::Test {
 protected:
  // With XDG_DATA_HOME set, init_database puts the file in the application's folder under it.
  std::filesystem::path db_file() const { return home_ / "Vellora" / "vellora.db"; }
  // Turns a failed start into an exception that carries the error text.
  std::shared_ptr<sql::Pool> start() {
    auto pool = wait(init_database());
    if (!pool) throw std::runtime_error(pool.error());
    return *pool;
  }
  // An older program's database, made before this one starts on it.
  void make_old_database(const std::string& create_projects) {
    // The folder is made first; mode=rwc then lets SQLite create the file.
    std::filesystem::create_directories(db_file().parent_path());
    auto pool = sql::Pool::open("sqlite:" + db_file().string() + "?mode=rwc").value();
    // The row 'old' fills only the NOT NULL columns, so the columns added on start-up can be
    // checked for NULL.
    ASSERT_TRUE(wait(pool->execute(create_projects)));
    ASSERT_TRUE(wait(pool->execute(
        "INSERT INTO projects (id, cvj_filename, job_name, client_name, created_date) "
        "VALUES ('old', 'a.cvj', 'Old job', 'Acme', '2020-01-01')")));
  }

  // home_ is declared first, so it exists before data_home_ takes its path and is destroyed after
  // it.
  TempDir home_;
  ScopedEnv data_home_{"XDG_DATA_HOME", home_.path().string()};
};

TEST_F(Database, CreatesTheThreeTablesOnAFreshProfile) {
  auto pool = start();
  EXPECT_TRUE(std::filesystem::is_regular_file(db_file()));
  EXPECT_EQ(column_names(*pool, "projects"), kNewProjectColumns);
  EXPECT_EQ(column_names(*pool, "clients"),
            (std::vector<std::string>{"id", "full_name", "email", "phone", "mobile", "fax",
                                      "mailing_street", "mailing_city", "mailing_state",
                                      "mailing_zip", "description", "created_date"}));
  EXPECT_EQ(column_names(*pool, "config"), (std::vector<std::string>{"key", "value"}));

  // SQLite keeps the creation text from the table's name on, layout included (without the
  // leading and trailing line feed and blanks, 32 characters with "IF NOT EXISTS "); the added
  // column lands after the last column definition.
  auto stored = [](const std::string& table, const std::vector<std::string>& lines) {
    std::string text = "CREATE TABLE " + table + " (";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      text += "\n            " + lines[i] + (i + 1 < lines.size() ? "," : "");
    }
    return text + "\n        )";
  };
  EXPECT_EQ(stored_definition(*pool, "projects"),
            stored("projects",
                   {"id TEXT PRIMARY KEY", "cvj_filename TEXT NOT NULL", "job_name TEXT NOT NULL",
                    "job_ticket TEXT", "clientId TEXT", "client_name TEXT NOT NULL",
                    "assigned_user TEXT", "status TEXT NOT NULL DEFAULT 'Not Started'",
                    "priority TEXT NOT NULL DEFAULT 'Medium'", "start_date TEXT", "due_date TEXT",
                    "production_date TEXT", "install_date TEXT", "job_tags TEXT", "notes TEXT",
                    "description TEXT", "job_folder TEXT",
                    "created_date TEXT NOT NULL, vl_hub_links TEXT",
                    "FOREIGN KEY (clientId) REFERENCES clients (id)"}));
  // Subtracting the appended column and adding back the 32 omitted characters gives the length of
  // the creation text as the program issued it.
  EXPECT_EQ(
      stored_definition(*pool, "projects").size() + 32 - std::string(", vl_hub_links TEXT").size(),
      740u);
  const std::string clients =
      stored("clients", {"id TEXT PRIMARY KEY", "full_name TEXT NOT NULL", "email TEXT",
                         "phone TEXT", "mobile TEXT", "fax TEXT", "mailing_street TEXT",
                         "mailing_city TEXT", "mailing_state TEXT", "mailing_zip TEXT",
                         "description TEXT", "created_date TEXT NOT NULL"});
  EXPECT_EQ(stored_definition(*pool, "clients"), clients);
  EXPECT_EQ(clients.size() + 32, 424u);
  const std::string config = stored("config", {"key TEXT PRIMARY KEY", "value TEXT"});
  EXPECT_EQ(stored_definition(*pool, "config"), config);
  EXPECT_EQ(config.size() + 32, 120u);
  auto indexes =
      wait(pool->fetch_all("SELECT name FROM sqlite_master WHERE type = 'index'")).value();
  // SQLite makes one automatic index for each TEXT primary key, which gives one per table.
  EXPECT_EQ(indexes.size(), 3u) << "only the primary keys' own indexes";
}

TEST_F(Database, ASecondStartChangesNothing) {
  auto schema = [](sql::Pool& pool) {
    std::string text;
    const auto rows = wait(pool.fetch_all("SELECT sql FROM sqlite_master")).value();
    for (const auto& row : rows) text += row.optional_text("sql").value().value_or("-") + "\n";
    return text;
  };
  std::string schema_before;
  {
    auto pool = start();
    ASSERT_TRUE(wait(pool->execute(
        "INSERT INTO projects (id, cvj_filename, job_name, client_name, created_date) "
        "VALUES ('kept', '', 'Kept', '', '2024-05-01')")));
    ASSERT_TRUE(wait(pool->execute("INSERT INTO config VALUES ('theme', 'dark')")));
    schema_before = schema(*pool);
  }
  auto pool = start();
  // The stored SQL and the columns are the same, and the project and config rows are still there.
  EXPECT_EQ(schema(*pool), schema_before);
  EXPECT_EQ(column_names(*pool, "projects"), kNewProjectColumns);
  EXPECT_EQ(wait(pool->fetch_all("SELECT id FROM projects")).value().size(), 1u);
  EXPECT_EQ(wait(pool->fetch_optional("SELECT value FROM config")).value()->text("value").value(),
            "dark");
}

TEST_F(Database, BringsAnOlderProjectsTableUpToDate) {
  const std::string base =
      "CREATE TABLE projects (id TEXT PRIMARY KEY, cvj_filename TEXT NOT NULL, job_name TEXT NOT "
      "NULL, job_ticket TEXT, clientId TEXT, client_name TEXT NOT NULL, assigned_user TEXT, "
      "status TEXT NOT NULL DEFAULT 'Not Started', priority TEXT NOT NULL DEFAULT 'Medium', "
      "due_date TEXT, production_date TEXT, install_date TEXT, job_tags TEXT, notes TEXT, "
      "created_date TEXT NOT NULL";
  struct Case {
    std::string older_columns;
    std::vector<std::string> added;
  };
  // With none of the later columns present, all four are appended in the order start-up adds them.
  // With only vl_hub_links missing, only it is appended.
  const std::vector<Case> cases = {
      {"", {"job_folder", "start_date", "vl_hub_links", "description"}},
      {", start_date TEXT, description TEXT, job_folder TEXT", {"vl_hub_links"}},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty data folder.
    std::filesystem::remove_all(home_ / "Vellora");
    make_old_database(base + c.older_columns + ")");
    // Columns are read before start-up, so the expected list is the old list with the added
    // columns at the end.
    const auto before = [&] {
      auto pool = sql::Pool::open("sqlite:" + db_file().string()).value();
      return column_names(*pool, "projects");
    }();
    auto pool = start();
    auto expected = before;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(column_names(*pool, "projects"), expected) << c.older_columns;
    auto row = wait(pool->fetch_optional("SELECT * FROM projects WHERE id = 'old'")).value();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("job_name").value(), "Old job");
    for (const auto& column : c.added) {
      // The existing row gets NULL in each added column.
      EXPECT_EQ(row->optional_text(column).value(), std::nullopt) << column;
    }
  }
}

TEST_F(Database, StopsWhenTheDataFolderOrTheFileIsUnusable) {
  // A plain file where the data folder should go makes the folder impossible to create.
  testing::write_file(home_ / "Vellora", "a file where the folder should be");
  auto blocked = wait(init_database());
  ASSERT_FALSE(blocked);
  EXPECT_NE(blocked.error().find("cannot create the data folder"), std::string::npos)
      << blocked.error();

  std::filesystem::remove(home_ / "Vellora");
  // A file of 4096 x characters is not a database. SQLite's own message is passed through
  // unchanged.
  testing::write_file(db_file(), std::string(4096, 'x'));
  auto not_a_database = wait(init_database());
  ASSERT_FALSE(not_a_database);
  EXPECT_EQ(not_a_database.error(), "file is not a database");
}

TEST_F(Database, FallsBackToAFolderBesideTheProgramWhenNoKnownFolderResolves) {
  // With neither XDG_DATA_HOME nor HOME set, no known folder resolves, and the data goes into a
  // folder under the working directory.
  ScopedEnv no_data_home("XDG_DATA_HOME", std::nullopt);
  ScopedEnv no_home("HOME", std::nullopt);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(home_.path());
  auto pool = wait(init_database());
  // The working directory is restored before the ASSERT below can end the test.
  std::filesystem::current_path(previous);
  ASSERT_TRUE(pool) << pool.error();
  EXPECT_TRUE(std::filesystem::is_regular_file(home_ / "vellora_data" / "vellora.db"));
  EXPECT_FALSE(std::filesystem::exists(home_ / "Vellora"));
}

TEST_F(Database, EnforcesTheClientLinkOnEveryConnection) {
  auto pool = start();
  ASSERT_TRUE(wait(pool->execute(
      "INSERT INTO clients (id, full_name, created_date) VALUES ('c1', 'Acme', '2024-01-01')")));
  const std::string insert =
      "INSERT INTO projects (id, cvj_filename, job_name, clientId, client_name, created_date) "
      "VALUES (?, '', 'Job', ?, 'Acme', '2024-01-01')";
  // Many at once, as the page's tasks would send them.
  std::vector<std::thread> threads;
  std::vector<std::string> errors(20);
  // Twenty threads insert at once so the pool hands out several connections. Every insert must be
  // refused, which shows that each connection enforces foreign keys.
  for (int i = 0; i < 20; ++i) {
    threads.emplace_back([&, i] {
      auto done = wait(pool->execute(insert, {"unknown-" + std::to_string(i), "no-such-client"}));
      errors[static_cast<std::size_t>(i)] = done ? "inserted" : done.error();
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& error : errors) EXPECT_EQ(error, "FOREIGN KEY constraint failed");

  // Each statement here runs on a newly opened connection (the one before has outlived its
  // lifetime by then), and each new connection must switch the enforcement on again.
  sql::PoolOptions short_lived;
  // With a 1 ms lifetime and 5 ms between statements, no connection is reused.
  short_lived.max_lifetime = std::chrono::milliseconds(1);
  auto fresh = sql::Pool::open("sqlite:" + db_file().string() + "?mode=rwc", short_lived).value();
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto done = wait(fresh->execute(insert, {"fresh-" + std::to_string(i), "no-such-client"}));
    EXPECT_EQ(done ? "inserted" : done.error(), "FOREIGN KEY constraint failed");
  }

  EXPECT_TRUE(wait(pool->execute(insert, {"linked", "c1"})));
  EXPECT_TRUE(wait(pool->execute(insert, {"unlinked", std::nullopt}))) << "NULL is never checked";
  // A client that a project references cannot be deleted.
  EXPECT_EQ(testing::refusal(wait(pool->execute("DELETE FROM clients WHERE id = 'c1'"))),
            "FOREIGN KEY constraint failed");
}

// The holder is process-wide, so everything about filling it is one test.
TEST(DatabasePool, IsEmptyUntilFilledOnceAndThenKeepsItsPool) {
  TempDir dir;
  // The message is checked inside and the exception rethrown, so EXPECT_THROW still sees its type.
  EXPECT_THROW(
      {
        try {
          get_database_pool();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Database not initialized");
          throw;
        }
      },
      std::runtime_error);
  auto first = sql::Pool::open("sqlite:" + (dir / "a.db").string() + "?mode=rwc").value();
  auto second = sql::Pool::open("sqlite:" + (dir / "b.db").string() + "?mode=rwc").value();
  // The first set fills the holder. The second is refused, and the holder keeps the first pool.
  EXPECT_TRUE(set_database_pool(first));
  EXPECT_FALSE(set_database_pool(second));
  EXPECT_EQ(&get_database_pool(), first.get());

  ScopedEnv data_home("XDG_DATA_HOME", dir.path().string());
  // Start-up also fails once the holder is full, quoting the pool in its message, and the holder
  // still keeps the first pool.
  auto refused = wait(startup_database_block());
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("Failed to set database connection: Pool { url: "))
      << refused.error();
  EXPECT_EQ(&get_database_pool(), first.get());
}

TEST(DatabaseStartUp, SaysWhyTheDatabaseCouldNotBeOpened) {
  TempDir home;
  ScopedEnv data_home("XDG_DATA_HOME", home.path().string());
  // An empty file sits where the data folder should go. Start-up wraps init_database's error in
  // its own prefix.
  testing::write_file(home / "Vellora", "");
  auto refused = wait(startup_database_block());
  ASSERT_FALSE(refused);
  EXPECT_TRUE(
      refused.error().starts_with("Failed to initialize database: cannot create the data folder "))
      << refused.error();
}

}  // namespace
}  // namespace vellora
