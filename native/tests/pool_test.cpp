/*
 * Drives the SQLite connection pool from sql/pool.hpp against real database files in temporary
 * folders. open_pool and single_text wrap Pool::open and fetch_optional so a test can read one
 * cell as text, or as an error string, with a single comparison. OtherConnection opens the same
 * file through the raw SQLite API and takes an exclusive lock, which keeps the pool's statements
 * waiting while they hold their connections. Meanwhile eventually polls the pool's stats as other
 * threads change them. Batch starts statements without waiting on them and records each outcome
 * and its duration; the HeldUpByAnotherProgram fixture uses it to show that waits run side by
 * side.
 */
#include <sqlite3.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sql/pool.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using sql::Pool;
using sql::PoolOptions;
using testing::TempDir;

// "?mode=rwc" lets the pool create the file. A failed open throws, so a test stops at setup
// instead of dereferencing an error.
std::shared_ptr<Pool> open_pool(const std::filesystem::path& file, PoolOptions options = {}) {
  auto pool = Pool::open("sqlite:" + file.string() + "?mode=rwc", options);
  if (!pool) throw std::runtime_error(pool.error());
  return *pool;
}

// The result is the cell's text, "no row", or "error: " followed by the message. Callers match on
// these three forms.
std::string single_text(Pool& pool, std::string_view sql, std::string_view column) {
  auto row = wait(pool.fetch_optional(sql));
  if (!row) return "error: " + row.error();
  if (!*row) return "no row";
  auto text = (*row)->text(column);
  return text ? *text : "error: " + text.error();
}

// Polls a condition that another thread is about to make true.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 10s) {
  // The condition is checked before the first sleep and then every 2 ms. The function gives up
  // with false once `limit` has passed, which is 10 s by default.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Another process's view of the file: a plain connection that can hold the file's lock.
class OtherConnection {
 public:
  // This raw handle shares only the file with the pool. It gets none of the pool's connection
  // settings.
  explicit OtherConnection(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~OtherConnection() { sqlite3_close(db_); }
  // An ASSERT inside a void member leaves only this method, not the calling test.
  void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), 0); }
  std::string single(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    // Only the first column of the first row is read. A query that returns no row gives "no row".
    std::string value = sqlite3_step(statement) == SQLITE_ROW
                            ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                            : "no row";
    sqlite3_finalize(statement);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(Pool, OpensThePathAsWrittenAndCreatesTheFile) {
  TempDir dir;
  // Blanks, an ampersand and a literal "%20" in the folder name show that the text after "sqlite:"
  // is used as the path without URL decoding.
  auto folder = dir / "with blanks & %20 signs";
  std::filesystem::create_directories(folder);
  auto pool = open_pool(folder / "data.db");
  EXPECT_TRUE(std::filesystem::exists(folder / "data.db"));
  // The pool opens one connection as it starts, before any statement runs.
  EXPECT_EQ(pool->stats().size, 1u) << "the first connection opens with the pool";
  EXPECT_EQ(pool->stats().idle, 1u);
  // Every connection the pool opens gets foreign keys on, the delete journal, and synchronous
  // level 2.
  EXPECT_EQ(single_text(*pool, "PRAGMA foreign_keys", "foreign_keys"), "1");
  EXPECT_EQ(single_text(*pool, "PRAGMA journal_mode", "journal_mode"), "delete");
  EXPECT_EQ(single_text(*pool, "PRAGMA synchronous", "synchronous"), "2");
}

TEST(Pool, RefusesConnectionTextsItCannotOpen) {
  TempDir dir;
  // The five cases are the wrong scheme, an option other than mode=rwc, an empty path, a missing
  // parent folder, and a file that does not exist opened without mode=rwc.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"file:" + (dir / "a.db").string(), "must begin with \"sqlite:\""},
      {"sqlite:" + (dir / "a.db").string() + "?mode=ro", "unsupported connection option"},
      {"sqlite:?mode=rwc", "names no database file"},
      {"sqlite:" + (dir / "missing/a.db").string() + "?mode=rwc", "unable to open database file"},
      // Without "mode=rwc" a missing file is not created.
      {"sqlite:" + (dir / "b.db").string(), "unable to open database file"},
  };
  for (const auto& [url, error] : cases) {
    auto pool = Pool::open(url);
    ASSERT_FALSE(pool) << url;
    // Only a part of each error text is required, so surrounding wording may change.
    EXPECT_NE(pool.error().find(error), std::string::npos) << url << ": " << pool.error();
  }
}

TEST(Pool, ReadsCellsAsTextOnlyWhenTheyAreText) {
  TempDir dir;
  auto pool = open_pool(dir / "t.db");
  struct Case {
    std::string expression;
    // The expression is spliced into "SELECT <expression> AS v".
    std::string text;  // or "error: " and a part of the error
  };
  const std::vector<Case> cases = {
      {"'plain'", "plain"},
      {"''", ""},
      {"NULL", ""},
      {"'d\xC3\xA9j\xC3\xA0 \xF0\x9F\x93\x81'", "d\xC3\xA9j\xC3\xA0 \xF0\x9F\x93\x81"},
      {"42", "42"},
      {"X'00FF'", "error: holds a BLOB"},
      {"CAST(X'C328' AS TEXT)", "error: not valid UTF-8"},
      {"CAST(X'EDA080' AS TEXT)", "error: not valid UTF-8"},    // a surrogate
      {"CAST(X'C0AF' AS TEXT)", "error: not valid UTF-8"},      // an overlong form
      {"CAST(X'F4908080' AS TEXT)", "error: not valid UTF-8"},  // above U+10FFFF
      {"CAST(X'E282' AS TEXT)", "error: not valid UTF-8"},      // cut short
  };
  for (const auto& c : cases) {
    std::string got = single_text(*pool, "SELECT " + c.expression + " AS v", "v");
    if (c.text.starts_with("error: ")) {
      // substr(7) drops the seven characters of "error: " so that only the expected detail is
      // searched for.
      EXPECT_NE(got.find(c.text.substr(7)), std::string::npos) << c.expression << ": " << got;
      EXPECT_NE(got.find("column v"), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, c.text) << c.expression;
    }
  }
  auto row = wait(pool->fetch_optional("SELECT NULL AS v"));
  EXPECT_EQ(*(*row)->optional_text("v"), std::nullopt);
  // Asking for an unknown column is an error, not an empty text.
  EXPECT_EQ(testing::refusal((*row)->text("w")), "no column named w");
}

TEST(Pool, CountsOnlyTheRowsTheStatementChanged) {
  TempDir dir;
  auto pool = open_pool(dir / "t.db");
  ASSERT_TRUE(wait(pool->execute("CREATE TABLE t (v TEXT)")));
  EXPECT_EQ(wait(pool->execute("INSERT INTO t VALUES ('a'), ('b'), ('c')"))->rows_affected, 3u);
  // Statements that change no row report 0, not the count of the statement before them.
  EXPECT_EQ(wait(pool->execute("CREATE TABLE u (v TEXT)"))->rows_affected, 0u);
  EXPECT_EQ(wait(pool->execute("DELETE FROM t WHERE v = 'zzz'"))->rows_affected, 0u);
  // Placeholders bind in order: v <> 'a' matches b and c, so 2 rows change and the table becomes
  // a, x, x.
  EXPECT_EQ(wait(pool->execute("UPDATE t SET v = ? WHERE v <> ?", {"x", "a"}))->rows_affected, 2u);
  // All three remaining rows are deleted.
  EXPECT_EQ(wait(pool->execute("DELETE FROM t"))->rows_affected, 3u);
}

TEST(Pool, BindsValuesAndNeverSplicesThem) {
  TempDir dir;
  auto pool = open_pool(dir / "t.db");
  ASSERT_TRUE(wait(pool->execute("CREATE TABLE t (a TEXT, b TEXT)")));
  const std::string hostile = "x'); DROP TABLE t; --";
  // The hostile text is bound as a value and stored verbatim, and nullopt binds as NULL.
  ASSERT_TRUE(wait(pool->execute("INSERT INTO t VALUES (?, ?)", {hostile, std::nullopt})));
  auto rows = wait(pool->fetch_all("SELECT a, b FROM t"));
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(*(*rows)[0].text("a"), hostile);
  EXPECT_EQ(*(*rows)[0].optional_text("b"), std::nullopt);

  // A value count that differs from the placeholder count is refused before anything runs.
  EXPECT_EQ(testing::refusal(wait(pool->execute("INSERT INTO t VALUES (?, ?)", {"only one"}))),
            "the statement takes 2 values but was given 1");
  // A second statement in the same text is refused rather than run.
  EXPECT_EQ(testing::refusal(wait(pool->execute("SELECT 1; DROP TABLE t"))),
            "a text may hold only one statement");
  // An SQL error comes back as a failed result rather than a throw.
  EXPECT_FALSE(wait(pool->execute("INSERT INTO missing VALUES (1)")));
  EXPECT_EQ(rows->size(), wait(pool->fetch_all("SELECT * FROM t"))->size()) << "the table survived";
}

TEST(Pool, HandsOutAtMostTenConnectionsAndTimesOutTheNextRequest) {
  TempDir dir;
  PoolOptions options;
  options.acquire_timeout = 300ms;
  options.busy_timeout = 20s;  // the ten requests sit in SQLite's busy wait until released
  auto pool = open_pool(dir / "t.db", options);
  ASSERT_TRUE(wait(pool->execute("CREATE TABLE t (v TEXT)")));

  OtherConnection other(dir / "t.db");
  // The exclusive lock keeps every pool read waiting inside SQLite while it holds its connection.
  other.exec("BEGIN EXCLUSIVE");
  std::vector<std::thread> holders;
  std::atomic<int> succeeded = 0;
  for (int i = 0; i < 10; ++i) {
    holders.emplace_back([&] {
      if (wait(pool->fetch_all("SELECT v FROM t"))) ++succeeded;
    });
  }
  // Ten connections are open and none is idle, so the pool is full.
  ASSERT_TRUE(eventually([&] { return pool->stats().size == 10 && pool->stats().idle == 0; }));

  // The eleventh request waits acquire_timeout, 300 ms, for a connection and then fails with
  // kPoolTimedOut.
  auto late = wait(pool->fetch_all("SELECT v FROM t"));
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), sql::kPoolTimedOut);
  EXPECT_EQ(pool->stats().size, 10u);
  EXPECT_EQ(pool->stats().waiting, 0u) << "a request that gave up leaves the line";

  // Committing releases the lock, so the ten waiting reads finish and their connections return to
  // idle.
  other.exec("COMMIT");
  for (auto& holder : holders) holder.join();
  EXPECT_EQ(succeeded, 10);
  EXPECT_EQ(pool->stats().idle, 10u);
  EXPECT_TRUE(wait(pool->fetch_all("SELECT v FROM t"))) << "a connection is free again";
}

TEST(Pool, ServesWaitingRequestsFirstComeFirstServed) {
  TempDir dir;
  PoolOptions options;
  // With a single connection, every later request has to queue.
  options.max_connections = 1;
  options.busy_timeout = 20s;
  auto pool = open_pool(dir / "t.db", options);
  ASSERT_TRUE(wait(pool->execute("CREATE TABLE arrivals (name TEXT)")));

  OtherConnection other(dir / "t.db");
  other.exec("BEGIN EXCLUSIVE");
  std::vector<std::thread> threads;
  threads.emplace_back([&] { (void)wait(pool->fetch_all("SELECT name FROM arrivals")); });
  // The first read now holds the only connection, waiting on the lock.
  ASSERT_TRUE(eventually([&] { return pool->stats().idle == 0; }));
  const std::vector<std::string> names = {"first", "second", "third", "fourth", "fifth"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    threads.emplace_back([&, i] {
      ASSERT_TRUE(wait(pool->execute("INSERT INTO arrivals VALUES (?)", {names[i]})));
    });
    // Each insert starts only after the previous one is counted as waiting, so the order in the
    // queue equals the order of names.
    ASSERT_TRUE(eventually([&] { return pool->stats().waiting == i + 1; }));
  }
  other.exec("COMMIT");
  for (auto& thread : threads) thread.join();

  // Ordering by rowid gives the order in which the inserts ran, which must match the order they
  // queued.
  auto rows = wait(pool->fetch_all("SELECT name FROM arrivals ORDER BY rowid"));
  ASSERT_TRUE(rows);
  std::vector<std::string> order;
  for (const auto& row : *rows) order.push_back(*row.text("name"));
  EXPECT_EQ(order, names);
}

TEST(Pool, ClosesIdleConnectionsAndOpensFreshOnesWithForeignKeysOn) {
  TempDir dir;
  PoolOptions options;
  options.idle_timeout = 100ms;
  auto pool = open_pool(dir / "t.db", options);
  // With a 100 ms idle_timeout, even the connection opened with the pool gets closed.
  ASSERT_TRUE(eventually([&] { return pool->stats().size == 0; }))
      << "an unused pool ends up holding no connection";
  // A connection opened later still gets foreign keys on.
  EXPECT_EQ(single_text(*pool, "PRAGMA foreign_keys", "foreign_keys"), "1");
  EXPECT_EQ(pool->stats().size, 1u);
}

TEST(Pool, ReplacesConnectionsPastTheirLifetime) {
  TempDir dir;
  PoolOptions options;
  options.max_connections = 1;
  options.max_lifetime = 1500ms;
  auto pool = open_pool(dir / "t.db", options);
  // A per-connection setting tells a reused connection from a new one.
  ASSERT_TRUE(wait(pool->execute("PRAGMA cache_size = 1234")));
  EXPECT_EQ(single_text(*pool, "PRAGMA cache_size", "cache_size"), "1234");
  std::this_thread::sleep_for(1600ms);
  EXPECT_EQ(single_text(*pool, "PRAGMA cache_size", "cache_size"), "-2000");
  EXPECT_EQ(single_text(*pool, "PRAGMA foreign_keys", "foreign_keys"), "1");
}

TEST(Pool, DoesNotReuseAConnectionLeftInsideATransaction) {
  TempDir dir;
  PoolOptions options;
  options.max_connections = 2;
  options.busy_timeout = 20s;
  auto pool = open_pool(dir / "t.db", options);
  ASSERT_TRUE(wait(pool->execute("CREATE TABLE t (v TEXT)")));
  {
    // Two statements held up at once leave two idle connections behind.
    OtherConnection other(dir / "t.db");
    other.exec("BEGIN EXCLUSIVE");
    std::thread a([&] { (void)wait(pool->fetch_all("SELECT v FROM t")); });
    std::thread b([&] { (void)wait(pool->fetch_all("SELECT v FROM t")); });
    ASSERT_TRUE(eventually([&] { return pool->stats().size == 2 && pool->stats().idle == 0; }));
    other.exec("COMMIT");
    a.join();
    b.join();
  }
  // Two idle connections are left, so the next two statements can run on different connections.
  ASSERT_EQ(pool->stats().idle, 2u);

  // The connection that ran BEGIN is closed instead of being put back. The INSERT then runs on the
  // other connection in autocommit, which is why the separate reader sees the row and the pool
  // drops to one connection.
  ASSERT_TRUE(wait(pool->execute("BEGIN")));
  ASSERT_TRUE(wait(pool->execute("INSERT INTO t VALUES ('kept')")));
  OtherConnection other(dir / "t.db");
  EXPECT_EQ(other.single("SELECT count(*) FROM t"), "1") << "the insert committed by itself";
  EXPECT_EQ(pool->stats().size, 1u) << "the closed connection gave up its place";
  EXPECT_EQ(pool->stats().idle, 1u);
}

// Starts statements from the calling thread without waiting for any of them, and tells for each
// how it ended and after how long.
class Batch {
 public:
  using Clock = std::chrono::steady_clock;
  // One Ended is recorded per started statement, holding its error text and how long it took from
  // being started.
  struct Ended {
    std::string error;  // empty: the statement went through
    Clock::duration after{};
  };

  // The latch starts at `size`. Each index below size must be started exactly once, or wait_all
  // never returns.
  explicit Batch(std::size_t size) : ended_(size), left_(static_cast<std::ptrdiff_t>(size)) {}

  template <class Statement>
  void start(std::size_t at, Statement statement) {
    // The clock is read as the statement is handed over, so `after` is measured from the request,
    // not from when work began.
    record(std::move(statement), ended_[at], left_, Clock::now());
  }
  const std::vector<Ended>& wait_all() {
    left_.wait();
    return ended_;
  }

 private:
  template <class Statement>
  static Detached record(Statement statement, Ended& into, std::latch& left,
                         Clock::time_point started) {
    auto outcome = co_await std::move(statement);
    into.error = outcome ? "" : outcome.error();
    into.after = Clock::now() - started;
    // The latch counts down last, so wait_all sees both fields set for every statement.
    left.count_down();
  }

  std::vector<Ended> ended_;
  std::latch left_;
};

// Ten reads and five writes asked for at once, from one thread, while another program holds
// the file's lock.
class HeldUpByAnotherProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Members are built in order: dir, then pool, then other, then batch. The pool already exists
    // when the table is made and before the lock is taken.
    ASSERT_TRUE(wait(pool->execute("CREATE TABLE t (v TEXT)")));
    other.exec("BEGIN EXCLUSIVE");
    // Slots 0 to 9 are reads; slots 10 to 14 insert the texts "10" to "14".
    for (std::size_t i = 0; i < 10; ++i) batch.start(i, pool->fetch_all("SELECT v FROM t"));
    for (std::size_t i = 10; i < 15; ++i) {
      batch.start(i, pool->execute("INSERT INTO t VALUES (?)", {std::to_string(i)}));
    }
  }

  TempDir dir;
  std::shared_ptr<Pool> pool = open_pool(dir / "t.db");
  OtherConnection other{dir / "t.db"};
  Batch batch{15};
};

// Each waits its own five seconds from when it was asked, side by side, and none holds the
// thread that asked for it.
TEST_F(HeldUpByAnotherProgram, EveryStatementWaitsItsOwnFiveSeconds) {
  for (const auto& ended : batch.wait_all()) {
    // All fifteen statements give up with "database is locked".
    EXPECT_EQ(ended.error, "database is locked");
    EXPECT_GE(ended.after, 4500ms);
    // The upper bound fails if any statement began its wait only after another statement's wait
    // had ended.
    EXPECT_LT(ended.after, 7500ms) << "a statement waited behind another one's wait";
  }
  other.exec("COMMIT");
}

TEST_F(HeldUpByAnotherProgram, AllGoThroughOnceAShortLockIsReleased) {
  // Three seconds is shorter than the wait, so every statement still retrying gets the lock. The
  // five inserts leave 5 rows.
  std::this_thread::sleep_for(3s);
  other.exec("COMMIT");
  for (const auto& ended : batch.wait_all()) EXPECT_EQ(ended.error, "");
  EXPECT_EQ(single_text(*pool, "SELECT count(*) AS n FROM t", "n"), "5");
}

// Many writes from the page at once (a slider saving on every move, a bulk import) must all
// land: none may lose the race for the file's lock to "database is locked".
TEST(Pool, EveryOneOfManyConcurrentWritesSucceeds) {
  TempDir dir;
  auto pool = open_pool(dir / "t.db");
  ASSERT_TRUE(wait(pool->execute("CREATE TABLE t (id TEXT PRIMARY KEY, v TEXT)")));
  // 200 writers and 40 readers are all released at once by the go flag, so they contend for the
  // lock together.
  constexpr int kWriters = 200;
  constexpr int kReaders = 40;
  std::vector<std::string> errors(kWriters + kReaders);
  std::vector<std::thread> threads;
  std::atomic<bool> go = false;
  for (int i = 0; i < kWriters + kReaders; ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      // Each thread writes only its own slot in errors, so the vector needs no lock.
      std::string& error = errors[static_cast<std::size_t>(i)];
      if (i < kWriters) {
        auto done = wait(pool->execute("INSERT INTO t VALUES (?, ?)",
                                       {std::to_string(i), std::string(200, 'x')}));
        if (!done) error = done.error();
      } else {
        auto rows = wait(pool->fetch_all("SELECT * FROM t"));
        if (!rows) error = rows.error();
      }
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kWriters + kReaders; ++i) {
    EXPECT_EQ(errors[static_cast<std::size_t>(i)], "") << "request " << i;
  }
  // Every writer's row landed, so the count equals kWriters.
  EXPECT_EQ(single_text(*pool, "SELECT count(*) AS n FROM t", "n"), std::to_string(kWriters));
  // Even under this load the pool holds at most ten connections.
  EXPECT_LE(pool->stats().size, 10u);
}

}  // namespace
}  // namespace vellora
