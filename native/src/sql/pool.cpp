#include "sql/pool.hpp"

#include "base/utf8.hpp"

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
// means each write only ever waits for readers, which finish quickly, or for another program.
//
// The queue also tells a write from when its wait for another program's lock counts: time spent
// behind writes of ours that went through is not such a wait, time behind a write that was
// itself held up by another program's lock is.
class WriterQueue {
 public:
  // Waits for the writer's turn; answers the moment from which its lock wait counts.
  Clock::time_point lock(Clock::time_point asked) {
    std::unique_lock guard(mutex_);
    std::uint64_t ticket = next_++;
    turn_.wait(guard, [&] { return serving_ == ticket; });
    return std::max(asked, went_through_);
  }
  // held_up: the write ended because another connection held the lock.
  void unlock(bool held_up) {
    {
      std::lock_guard guard(mutex_);
      if (!held_up) went_through_ = Clock::now();
      ++serving_;
    }
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ = 0;
  std::uint64_t serving_ = 0;
  Clock::time_point went_through_{};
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
    // SQLite's own default; Debian builds it with a far higher one, and the commands' answers
    // for very long id lists rely on this limit.
    sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, 32766);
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
      : url(std::move(url)), target(std::move(target)), options(std::move(options)) {}

  // One open connection and the thread that runs its statements. The thread ends when the
  // connection is closed (idle or too old, unfit for reuse, or the pool going away).
  struct Worker {
    std::unique_ptr<Connection> connection;  // touched only by the worker's thread while busy
    std::optional<Job> job;                  // handed over under the pool's lock
    bool retire = false;                     // close instead of waiting for work
    bool ended = false;                      // the thread has left its loop
    std::condition_variable wake;
    std::thread thread;
  };

  ~Impl() {
    std::deque<Job> abandoned;
    {
      std::unique_lock guard(mutex);
      stopping = true;
      abandoned.swap(waiting);
      for (Worker* worker : idle) worker->wake.notify_one();
      timer_wake.notify_all();
    }
    for (Job& job : abandoned) job.finish(std::unexpected(std::string("the pool was closed")));
    if (timer.joinable()) timer.join();
    for (auto& worker : workers) worker->thread.join();
  }

  bool expired(const Connection& connection, Clock::time_point now) const {
    return now - connection.created() >= options.max_lifetime ||
           now - connection.last_used() >= options.idle_timeout;
  }

  bool fit_for_reuse(const Connection& connection) const {
    if (expired(connection, Clock::now())) return false;
    return !options.test_before_acquire || sqlite3_get_autocommit(connection.db()) != 0;
  }

  // Joins the threads of workers that have ended. Called with the lock held.
  void forget_ended_workers_locked() {
    std::erase_if(workers, [](const std::unique_ptr<Worker>& worker) {
      if (!worker->ended) return false;
      worker->thread.join();
      return true;
    });
  }

  void submit(Job job) {
    std::unique_lock guard(mutex);
    if (stopping) {
      guard.unlock();
      job.finish(std::unexpected(std::string("the pool was closed")));
      return;
    }
    if (waiting.empty()) {
      // The most recently returned idle connection first; one unfit for reuse is closed and
      // gives up its place.
      while (!idle.empty()) {
        Worker* worker = idle.back();
        idle.pop_back();
        if (fit_for_reuse(*worker->connection)) {
          worker->job = std::move(job);
          worker->wake.notify_one();
          return;
        }
        worker->retire = true;
        worker->wake.notify_one();
        --size;
      }
      if (size < options.max_connections) {
        ++size;
        start_worker_locked(std::move(job));
        return;
      }
    }
    waiting.push_back(std::move(job));
    timer_wake.notify_one();
  }

  void start_worker_locked(Job job) {
    forget_ended_workers_locked();
    auto worker = std::make_unique<Worker>();
    worker->job = std::move(job);
    Worker* raw = worker.get();
    workers.push_back(std::move(worker));
    try {
      raw->thread = std::thread([this, raw] { work(*raw); });
    } catch (...) {
      workers.pop_back();
      --size;
      throw;
    }
  }

  // A worker's life: run the job it was given, then the next waiting one, or wait idle for one
  // until its connection is due to close.
  void work(Worker& self) {
    std::unique_lock guard(mutex);
    for (;;) {
      if (!self.job) {
        const auto due = std::min(self.connection->created() + options.max_lifetime,
                                  self.connection->last_used() + options.idle_timeout);
        self.wake.wait_until(guard, due, [&] { return self.job || self.retire || stopping; });
        if (!self.job) {
          // Idle too long or too old, or the pool is going away: the connection closes. A
          // retired worker has been taken off the idle list already.
          if (!self.retire) {
            std::erase(idle, &self);
            --size;
          }
          break;
        }
      }
      Job job = std::move(*self.job);
      self.job.reset();
      guard.unlock();
      std::expected<Done, std::string> outcome = run_on_own_connection(self, job);
      guard.lock();
      // A worker whose connection closed or failed to open keeps its place for the next
      // waiting job, which opens a fresh one.
      bool leaving = false;
      if (!waiting.empty()) {
        self.job = std::move(waiting.front());
        waiting.pop_front();
      } else if (self.connection && !stopping) {
        idle.push_back(&self);
      } else {
        --size;
        leaving = true;
      }
      guard.unlock();
      job.finish(std::move(outcome));
      guard.lock();
      if (leaving) break;
    }
    guard.unlock();
    self.connection.reset();
    guard.lock();
    self.ended = true;
  }

  // Opens the worker's connection when it has none (the first job, or after one was found
  // unfit), runs the job and closes the connection once it is past its lifetime.
  std::expected<Done, std::string> run_on_own_connection(Worker& self, const Job& job) {
    if (self.connection && !fit_for_reuse(*self.connection)) self.connection.reset();
    if (!self.connection) {
      auto opened = Connection::open(target, options);
      if (!opened) return std::unexpected(opened.error());
      self.connection = std::move(*opened);
    }
    auto outcome = run(*self.connection, job);
    self.connection->touch();
    if (Clock::now() - self.connection->created() >= options.max_lifetime) {
      self.connection.reset();
    }
    return outcome;
  }

  // Fails the requests that have waited for a connection past their time-out, sleeping until
  // the next one is due.
  void watch_waiting() {
    std::unique_lock guard(mutex);
    while (!stopping) {
      const auto now = Clock::now();
      std::vector<Job> late;
      auto next = Clock::time_point::max();
      for (auto it = waiting.begin(); it != waiting.end();) {
        const auto deadline = it->asked + options.acquire_timeout;
        if (deadline <= now) {
          late.push_back(std::move(*it));
          it = waiting.erase(it);
        } else {
          next = std::min(next, deadline);
          ++it;
        }
      }
      if (!late.empty()) {
        guard.unlock();
        for (Job& job : late) job.finish(std::unexpected(std::string(kPoolTimedOut)));
        guard.lock();
        continue;
      }
      if (next == Clock::time_point::max()) {
        timer_wake.wait(guard);
      } else {
        timer_wake.wait_until(guard, next);
      }
    }
  }

  // Runs one statement on the connection, on the calling worker thread.
  std::expected<Done, std::string> run(Connection& connection, const Job& job) {
    // Preparing may read the schema, which waits for another program's lock like any read.
    wait_for_locks_until(connection, job.asked + options.busy_timeout);
    auto prepared = connection.prepare(job.sql);
    if (!prepared) return std::unexpected(prepared.error());
    if (*prepared == nullptr) return Done{};
    Running running(*prepared, !connection.cached(job.sql));
    sqlite3_stmt* statement = running.statement;
    sqlite3* db = connection.db();

    const int expected = sqlite3_bind_parameter_count(statement);
    if (static_cast<std::size_t>(expected) != job.params.size()) {
      return std::unexpected("the statement takes " + std::to_string(expected) +
                             " values but was given " + std::to_string(job.params.size()));
    }
    for (int i = 0; i < expected; ++i) {
      const Param& value = job.params[static_cast<std::size_t>(i)];
      // The values outlive the statement's run, so SQLite need not copy them.
      int rc = value ? sqlite3_bind_text64(statement, i + 1, value->data(), value->size(),
                                           SQLITE_STATIC, SQLITE_UTF8)
                     : sqlite3_bind_null(statement, i + 1);
      if (rc != SQLITE_OK) return std::unexpected(std::string(sqlite3_errmsg(db)));
    }

    if (sqlite3_stmt_readonly(statement) == 0) {
      const Clock::time_point waits_from = writer.lock(job.asked);
      running.writer = &writer;
      wait_for_locks_until(connection, waits_from + options.busy_timeout);
    }

    const auto changes_before = sqlite3_total_changes64(db);
    std::shared_ptr<const std::vector<std::string>> columns;
    std::size_t row_bytes = 0;  // the last row's size: rows of one result tend to be alike
    for (;;) {
      int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        running.held_up = rc == SQLITE_BUSY;
        return std::unexpected(std::string(sqlite3_errmsg(db)));
      }
      if (!job.on_row) continue;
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
      if (!job.on_row(Row(columns, std::move(cells), std::move(bytes)))) break;
    }
    // sqlite3_changes64 keeps the count of the last statement that changed rows, so it only
    // speaks for this one when this one changed something.
    const bool changed_any = sqlite3_total_changes64(db) != changes_before;
    return Done{changed_any ? static_cast<std::uint64_t>(sqlite3_changes64(db)) : 0};
  }

  // SQLite's busy handler retries for the time that is left; none left means one try.
  static void wait_for_locks_until(Connection& connection, Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    sqlite3_busy_timeout(connection.db(), static_cast<int>(std::max<std::int64_t>(left, 0)));
  }

  // One run of a prepared statement: however the run ends, the statement is reset (which ends
  // its implicit transaction and releases its file lock), the writer queue is released after
  // that, and the bound values, which point into the job's parameters, are cleared.
  struct Running {
    Running(sqlite3_stmt* statement, bool finalize) : statement(statement), finalize(finalize) {}
    ~Running() {
      sqlite3_reset(statement);
      if (writer) writer->unlock(held_up);
      sqlite3_clear_bindings(statement);
      if (finalize) sqlite3_finalize(statement);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    sqlite3_stmt* statement;
    bool finalize;
    WriterQueue* writer = nullptr;
    bool held_up = false;
  };

  const std::string url;
  const Target target;
  const PoolOptions options;

  mutable std::mutex mutex;
  std::vector<std::unique_ptr<Worker>> workers;  // every worker whose thread is not joined
  std::vector<Worker*> idle;                     // the most recently returned last
  std::deque<Job> waiting;                       // first come, first served
  std::size_t size = 0;                          // open connections and slots being opened
  bool stopping = false;
  std::condition_variable timer_wake;
  std::thread timer;

  WriterQueue writer;
};

std::expected<std::size_t, std::string> Row::column_index(std::string_view column) const {
  for (std::size_t i = 0; i < columns_->size(); ++i) {
    if ((*columns_)[i] == column) return i;
  }
  return std::unexpected("no column named " + std::string(column));
}

std::expected<std::optional<std::string_view>, std::string> Row::view(std::size_t index) const {
  const Cell& cell = cells_[index];
  switch (cell.kind) {
    case Cell::Kind::null:
      return std::optional<std::string_view>();
    case Cell::Kind::blob:
      return std::unexpected("column " + (*columns_)[index] + " holds a BLOB, not text");
    case Cell::Kind::text:
      break;
  }
  std::string_view text = std::string_view(bytes_).substr(cell.offset, cell.length);
  if (!utf8::is_valid(text)) {
    return std::unexpected("column " + (*columns_)[index] + " holds text that is not valid UTF-8");
  }
  return std::optional<std::string_view>(text);
}

std::expected<std::optional<std::string>, std::string> Row::optional_text(
    std::string_view column) const {
  auto index = column_index(column);
  if (!index) return std::unexpected(index.error());
  auto cell = view(*index);
  if (!cell) return std::unexpected(cell.error());
  if (!*cell) return std::optional<std::string>();
  return std::optional<std::string>(**cell);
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
  auto impl = std::make_unique<Impl>(std::string(url), std::move(*target), std::move(options));
  auto first = Connection::open(impl->target, impl->options);
  if (!first) return std::unexpected(first.error());
  {
    // The first connection waits idle on its own thread like any returned one.
    std::lock_guard guard(impl->mutex);
    auto worker = std::make_unique<Impl::Worker>();
    worker->connection = std::move(*first);
    Impl::Worker* raw = worker.get();
    impl->workers.push_back(std::move(worker));
    impl->idle.push_back(raw);
    impl->size = 1;
    raw->thread = std::thread([pool = impl.get(), raw] { pool->work(*raw); });
  }
  impl->timer = std::thread([raw = impl.get()] { raw->watch_waiting(); });
  return std::shared_ptr<Pool>(new Pool(std::move(impl)));
}

Pool::Pool(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Pool::~Pool() = default;

void Pool::submit(Job job) {
  impl_->submit(std::move(job));
}

void Pool::resume(std::coroutine_handle<> coroutine) const {
  if (impl_->options.resume) {
    impl_->options.resume(coroutine);
  } else {
    coroutine.resume();
  }
}

Pool::Stats Pool::stats() const {
  std::lock_guard guard(impl_->mutex);
  return Stats{impl_->size, impl_->idle.size(), impl_->waiting.size()};
}

std::string Pool::describe() const {
  Stats now = stats();
  return "Pool { url: \"" + impl_->url + "\", size: " + std::to_string(now.size) +
         ", idle: " + std::to_string(now.idle) +
         ", max_connections: " + std::to_string(impl_->options.max_connections) + " }";
}

}  // namespace vellora::sql
