#include "sql/pool.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace vellora::sql {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kScheme = "sqlite:";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    if (byte(i + 1) < low || byte(i + 1) > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

struct Target {
  std::string path;
  int flags = SQLITE_OPEN_READWRITE;
};

// "sqlite:PATH?mode=rwc": the path is taken as it stands (no percent-decoding), so blanks and
// other characters in folder names reach SQLite unchanged.
std::expected<Target, std::string> parse_url(std::string_view url) {
  if (!url.starts_with(kScheme)) {
    return std::unexpected("connection text must begin with \"sqlite:\": " + std::string(url));
  }
  url.remove_prefix(kScheme.size());
  Target target;
  auto query_at = url.rfind('?');
  if (query_at != std::string_view::npos) {
    std::string_view query = url.substr(query_at + 1);
    if (query != "mode=rwc") {
      return std::unexpected("unsupported connection option: " + std::string(query));
    }
    target.flags |= SQLITE_OPEN_CREATE;
    url = url.substr(0, query_at);
  }
  if (url.empty()) return std::unexpected(std::string("connection text names no database file"));
  target.path = std::string(url);
  return target;
}

// Hands out one writing statement at a time, in arrival order. SQLite's busy handler sleeps and
// retries without any queue, so under many concurrent writers one of them can keep losing the
// race until its busy time-out ends in "database is locked"; queueing the writers here first
// means each write only ever waits for readers, which finish quickly.
class WriterQueue {
 public:
  void lock() {
    std::unique_lock guard(mutex_);
    std::uint64_t ticket = next_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
  }
  void unlock() {
    {
      std::lock_guard guard(mutex_);
      ++serving_;
    }
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ = 0;
  std::uint64_t serving_ = 0;
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

class Connection {
 public:
  static std::expected<std::unique_ptr<Connection>, std::string> open(const Target& target,
                                                                      const PoolOptions& options) {
    sqlite3* db = nullptr;
    // The pool gives a connection to one thread at a time, so SQLite's own per-connection mutex
    // is not needed.
    int rc = sqlite3_open_v2(target.path.c_str(), &db, target.flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      return std::unexpected(error);
    }
    auto connection = std::unique_ptr<Connection>(new Connection(db, options));
    sqlite3_busy_timeout(db, static_cast<int>(options.busy_timeout.count()));
    char* message = nullptr;
    if (sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, &message) != SQLITE_OK) {
      std::string error = message ? message : sqlite3_errmsg(db);
      sqlite3_free(message);
      return std::unexpected(error);
    }
    return connection;
  }

  ~Connection() {
    for (auto& [text, statement] : lru_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }
  Clock::time_point created() const { return created_; }
  Clock::time_point last_used() const { return last_used_; }
  void touch() { last_used_ = Clock::now(); }

  // The prepared statement for a text, from the cache or newly prepared. An empty text (only
  // blanks or comments) has no statement: nullptr.
  std::expected<sqlite3_stmt*, std::string> prepare(std::string_view sql) {
    if (auto hit = index_.find(sql); hit != index_.end()) {
      lru_.splice(lru_.begin(), lru_, hit->second);
      return hit->second->second;
    }
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK) return std::unexpected(std::string(sqlite3_errmsg(db_)));
    std::string_view rest(tail, sql.data() + sql.size() - tail);
    if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos) {
      sqlite3_finalize(statement);
      return std::unexpected(std::string("a text may hold only one statement"));
    }
    if (statement == nullptr || cache_capacity_ == 0) return statement;
    if (lru_.size() >= cache_capacity_) {
      sqlite3_finalize(lru_.back().second);
      index_.erase(lru_.back().first);
      lru_.pop_back();
    }
    lru_.emplace_front(std::string(sql), statement);
    index_.emplace(lru_.front().first, lru_.begin());
    return statement;
  }

  // Whether a prepared statement belongs to the cache (and so must not be finalized after use).
  bool cached(std::string_view sql) const { return index_.contains(sql); }

 private:
  Connection(sqlite3* db, const PoolOptions& options)
      : db_(db),
        cache_capacity_(options.statement_cache_capacity),
        created_(Clock::now()),
        last_used_(created_) {}

  using Entry = std::pair<std::string, sqlite3_stmt*>;
  sqlite3* db_;
  std::size_t cache_capacity_;
  Clock::time_point created_;
  Clock::time_point last_used_;
  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator, TextHash, std::equal_to<>>
      index_;
};

}  // namespace

struct Pool::Impl {
  Impl(std::string url, Target target, PoolOptions options)
      : url(std::move(url)), target(std::move(target)), options(options) {}

  ~Impl() {
    {
      std::lock_guard guard(mutex);
      stopping = true;
    }
    reaper_wake.notify_all();
    if (reaper.joinable()) reaper.join();
  }

  // A request waiting in line: it is either handed a connection or allowed to open one.
  struct Waiter {
    std::condition_variable ready;
    std::unique_ptr<Connection> connection;
    bool may_open = false;
  };

  // A connection on loan to one request; given back to the pool when the loan ends.
  class Lease {
   public:
    Lease(Impl& pool, std::unique_ptr<Connection> connection)
        : pool_(&pool), connection_(std::move(connection)) {}
    Lease(Lease&& other) = default;
    ~Lease() {
      if (connection_) pool_->give_back(std::move(connection_));
    }
    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }

   private:
    Impl* pool_;
    std::unique_ptr<Connection> connection_;
  };

  bool expired(const Connection& connection, Clock::time_point now) const {
    return now - connection.created() >= options.max_lifetime ||
           now - connection.last_used() >= options.idle_timeout;
  }

  bool fit_for_reuse(const Connection& connection) const {
    if (expired(connection, Clock::now())) return false;
    return !options.test_before_acquire || sqlite3_get_autocommit(connection.db()) != 0;
  }

  // Called with the lock held when a connection slot is given up: the first waiter in line, if
  // any, may open a connection in its place.
  void free_slot_locked() {
    if (waiters.empty()) {
      --size;
      return;
    }
    Waiter* first = waiters.front();
    waiters.pop_front();
    first->may_open = true;
    first->ready.notify_one();
  }

  std::expected<Lease, std::string> acquire() {
    const auto deadline = Clock::now() + options.acquire_timeout;
    std::unique_ptr<Connection> connection;
    {
      std::unique_lock guard(mutex);
      if (waiters.empty() && !idle.empty()) {
        connection = std::move(idle.back());
        idle.pop_back();
      } else if (waiters.empty() && size < options.max_connections) {
        ++size;
      } else {
        Waiter self;
        waiters.push_back(&self);
        bool served = self.ready.wait_until(
            guard, deadline, [&] { return self.connection != nullptr || self.may_open; });
        if (!served) {
          waiters.erase(std::find(waiters.begin(), waiters.end(), &self));
          return std::unexpected(std::string(kPoolTimedOut));
        }
        connection = std::move(self.connection);
      }
    }
    // From here this request owns one slot of the pool: a connection, or the right to open one.
    while (connection && !fit_for_reuse(*connection)) {
      connection.reset();
      std::lock_guard guard(mutex);
      if (!idle.empty()) {
        // Another idle connection serves instead; the closed one's slot is given up.
        connection = std::move(idle.back());
        idle.pop_back();
        free_slot_locked();
      }
    }
    if (!connection) {
      auto opened = Connection::open(target, options);
      if (!opened) {
        std::lock_guard guard(mutex);
        free_slot_locked();
        return std::unexpected(opened.error());
      }
      connection = std::move(*opened);
    }
    return Lease(*this, std::move(connection));
  }

  void give_back(std::unique_ptr<Connection> connection) {
    connection->touch();
    if (Clock::now() - connection->created() >= options.max_lifetime) {
      connection.reset();
      std::lock_guard guard(mutex);
      free_slot_locked();
      return;
    }
    {
      std::lock_guard guard(mutex);
      if (!waiters.empty()) {
        Waiter* first = waiters.front();
        waiters.pop_front();
        first->connection = std::move(connection);
        first->ready.notify_one();
        return;
      }
      idle.push_back(std::move(connection));
    }
    reaper_wake.notify_one();
  }

  // Closes idle connections once they pass their idle time-out or their lifetime, sleeping until
  // the next one is due.
  void reap() {
    std::unique_lock guard(mutex);
    while (!stopping) {
      const auto now = Clock::now();
      std::vector<std::unique_ptr<Connection>> closing;
      auto next = Clock::time_point::max();
      for (auto it = idle.begin(); it != idle.end();) {
        if (expired(**it, now)) {
          closing.push_back(std::move(*it));
          it = idle.erase(it);
          free_slot_locked();
        } else {
          next = std::min({next, (*it)->created() + options.max_lifetime,
                           (*it)->last_used() + options.idle_timeout});
          ++it;
        }
      }
      if (!closing.empty()) {
        guard.unlock();
        closing.clear();
        guard.lock();
        continue;
      }
      if (next == Clock::time_point::max()) {
        reaper_wake.wait(guard);
      } else {
        reaper_wake.wait_until(guard, next);
      }
    }
  }

  // Runs one statement on a pooled connection. on_row is called for each result row and
  // returns whether it wants another.
  std::expected<Done, std::string> run(std::string_view sql, const std::vector<Param>& params,
                                       const std::function<bool(Row)>& on_row) {
    auto lease = acquire();
    if (!lease) return std::unexpected(lease.error());
    Connection& connection = **lease;
    auto prepared = connection.prepare(sql);
    if (!prepared) return std::unexpected(prepared.error());
    if (*prepared == nullptr) return Done{};
    Running running(*prepared, !connection.cached(sql));
    sqlite3_stmt* statement = running.statement;
    sqlite3* db = connection.db();

    const int expected = sqlite3_bind_parameter_count(statement);
    if (static_cast<std::size_t>(expected) != params.size()) {
      return std::unexpected("the statement takes " + std::to_string(expected) +
                             " values but was given " + std::to_string(params.size()));
    }
    for (int i = 0; i < expected; ++i) {
      const Param& value = params[static_cast<std::size_t>(i)];
      // The values outlive the statement's run, so SQLite need not copy them.
      int rc = value ? sqlite3_bind_text64(statement, i + 1, value->data(), value->size(),
                                           SQLITE_STATIC, SQLITE_UTF8)
                     : sqlite3_bind_null(statement, i + 1);
      if (rc != SQLITE_OK) return std::unexpected(std::string(sqlite3_errmsg(db)));
    }

    if (sqlite3_stmt_readonly(statement) == 0) {
      writer.lock();
      running.writer = &writer;
    }
    const auto changes_before = sqlite3_total_changes64(db);
    std::shared_ptr<const std::vector<std::string>> columns;
    std::size_t row_bytes = 0;  // the last row's size: rows of one result tend to be alike
    for (;;) {
      int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return std::unexpected(std::string(sqlite3_errmsg(db)));
      const int count = sqlite3_column_count(statement);
      if (!columns) {
        auto names = std::make_shared<std::vector<std::string>>();
        names->reserve(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) names->emplace_back(sqlite3_column_name(statement, c));
        columns = std::move(names);
      }
      std::vector<Row::Cell> cells(static_cast<std::size_t>(count));
      std::string bytes;
      bytes.reserve(row_bytes);
      for (int c = 0; c < count; ++c) {
        Row::Cell& cell = cells[static_cast<std::size_t>(c)];
        switch (sqlite3_column_type(statement, c)) {
          case SQLITE_NULL:
            break;
          case SQLITE_BLOB:
            cell.kind = Row::Cell::Kind::blob;
            break;
          default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            cell.kind = Row::Cell::Kind::text;
            cell.offset = bytes.size();
            cell.length = static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
            bytes.append(text, cell.length);
          }
        }
      }
      row_bytes = bytes.size();
      if (!on_row(Row(columns, std::move(cells), std::move(bytes)))) break;
    }
    // sqlite3_changes64 keeps the count of the last statement that changed rows, so it only
    // speaks for this one when this one changed something.
    const bool changed_any = sqlite3_total_changes64(db) != changes_before;
    return Done{changed_any ? static_cast<std::uint64_t>(sqlite3_changes64(db)) : 0};
  }

  // One run of a prepared statement: however the run ends, the statement is reset (which ends
  // its implicit transaction and releases its file lock), the writer queue is released after
  // that, and the bound values, which point into the caller's parameters, are cleared.
  struct Running {
    Running(sqlite3_stmt* statement, bool finalize) : statement(statement), finalize(finalize) {}
    ~Running() {
      sqlite3_reset(statement);
      if (writer) writer->unlock();
      sqlite3_clear_bindings(statement);
      if (finalize) sqlite3_finalize(statement);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    sqlite3_stmt* statement;
    bool finalize;
    WriterQueue* writer = nullptr;
  };

  const std::string url;
  const Target target;
  const PoolOptions options;

  mutable std::mutex mutex;
  std::vector<std::unique_ptr<Connection>> idle;  // the most recently returned last
  std::deque<Waiter*> waiters;                    // first come, first served
  std::size_t size = 0;                           // open connections and slots being opened
  bool stopping = false;
  std::condition_variable reaper_wake;
  std::thread reaper;

  WriterQueue writer;
};

std::expected<const Row::Cell*, std::string> Row::find(std::string_view column) const {
  for (std::size_t i = 0; i < columns_->size(); ++i) {
    if ((*columns_)[i] == column) return &cells_[i];
  }
  return std::unexpected("no column named " + std::string(column));
}

std::expected<std::optional<std::string>, std::string> Row::optional_text(
    std::string_view column) const {
  auto cell = find(column);
  if (!cell) return std::unexpected(cell.error());
  switch ((*cell)->kind) {
    case Cell::Kind::null:
      return std::optional<std::string>();
    case Cell::Kind::blob:
      return std::unexpected("column " + std::string(column) + " holds a BLOB, not text");
    case Cell::Kind::text:
      break;
  }
  std::string_view text = std::string_view(bytes_).substr((*cell)->offset, (*cell)->length);
  if (!valid_utf8(text)) {
    return std::unexpected("column " + std::string(column) + " holds text that is not valid UTF-8");
  }
  return std::optional<std::string>(text);
}

std::expected<std::string, std::string> Row::text(std::string_view column) const {
  auto value = optional_text(column);
  if (!value) return std::unexpected(value.error());
  return value->value_or(std::string());
}

std::expected<std::shared_ptr<Pool>, std::string> Pool::open(std::string_view url,
                                                             PoolOptions options) {
  if (options.max_connections == 0) {
    return std::unexpected(std::string("a pool needs room for at least one connection"));
  }
  auto target = parse_url(url);
  if (!target) return std::unexpected(target.error());
  auto impl = std::make_unique<Impl>(std::string(url), std::move(*target), options);
  auto first = Connection::open(impl->target, impl->options);
  if (!first) return std::unexpected(first.error());
  impl->idle.push_back(std::move(*first));
  impl->size = 1;
  impl->reaper = std::thread([raw = impl.get()] { raw->reap(); });
  return std::shared_ptr<Pool>(new Pool(std::move(impl)));
}

Pool::Pool(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Pool::~Pool() = default;

std::expected<Done, std::string> Pool::execute(std::string_view sql,
                                               const std::vector<Param>& params) {
  return impl_->run(sql, params, [](Row) { return true; });
}

std::expected<std::vector<Row>, std::string> Pool::fetch_all(std::string_view sql,
                                                             const std::vector<Param>& params) {
  std::vector<Row> rows;
  auto done = impl_->run(sql, params, [&](Row row) {
    rows.push_back(std::move(row));
    return true;
  });
  if (!done) return std::unexpected(done.error());
  return rows;
}

std::expected<std::optional<Row>, std::string> Pool::fetch_optional(
    std::string_view sql, const std::vector<Param>& params) {
  std::optional<Row> first;
  auto done = impl_->run(sql, params, [&](Row row) {
    first.emplace(std::move(row));
    return false;
  });
  if (!done) return std::unexpected(done.error());
  return first;
}

Pool::Stats Pool::stats() const {
  std::lock_guard guard(impl_->mutex);
  return Stats{impl_->size, impl_->idle.size(), impl_->waiters.size()};
}

std::string Pool::describe() const {
  Stats now = stats();
  return "Pool { url: \"" + impl_->url + "\", size: " + std::to_string(now.size) +
         ", idle: " + std::to_string(now.idle) +
         ", max_connections: " + std::to_string(impl_->options.max_connections) + " }";
}

}  // namespace vellora::sql
