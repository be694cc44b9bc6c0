#pragma once
// The SQL access layer: a connection pool over SQLite. Every statement is handed to the pool
// on its own, runs on a pooled connection and commits by itself; values are always bound as
// positional parameters, never pasted into the text.
//
// Each open connection runs its statements on a thread of its own. A statement is an awaitable:
// the coroutine that asked for it is suspended until the result is there and then resumed
// through the pool's `resume` option, so no caller's thread waits for a lock or a connection.
// Connections are opened on demand only (none is kept open for its own sake) and closed once
// idle or too old.

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vellora::sql {

// A bound value: text, or NULL.
using Param = std::optional<std::string>;

// The values of a statement in binding order. Inside a coroutine write values(a, b): g++ 12
// does not compile a braced list of values within a co_await expression.
template <class... Values>
std::vector<Param> values(Values&&... given) {
  std::vector<Param> bound;
  bound.reserve(sizeof...(Values));
  (bound.emplace_back(std::forward<Values>(given)), ...);
  return bound;
}

struct PoolOptions {
  std::size_t max_connections = 10;
  // How long a request waits for a connection before it fails with kPoolTimedOut.
  std::chrono::milliseconds acquire_timeout = std::chrono::seconds(30);
  // An idle connection unused for longer than this is closed.
  std::chrono::milliseconds idle_timeout = std::chrono::seconds(600);
  // A connection older than this is closed instead of being handed out again.
  std::chrono::milliseconds max_lifetime = std::chrono::seconds(1800);
  // An idle connection left inside an open transaction is closed instead of being reused.
  bool test_before_acquire = true;
  // How long a statement waits, counted from when it was asked for, while another connection
  // holds the file's lock. Time spent behind this pool's own writes that went through does not
  // count: those never make each other fail.
  std::chrono::milliseconds busy_timeout = std::chrono::seconds(5);
  // Prepared statements kept per connection, least recently used dropped first.
  std::size_t statement_cache_capacity = 100;
  // Goes on with a coroutine whose statement has finished. By default it goes on at once on the
  // connection's thread, which suits callers that only hand the result over (a blocking wait);
  // a program whose coroutines do real work after a statement resumes them on its own workers.
  std::function<void(std::coroutine_handle<>)> resume;
};

// The text of the error that a request gets when no connection comes free in time.
inline constexpr std::string_view kPoolTimedOut =
    "pool timed out while waiting for an open connection";

// One result row, read by column name. Reading fails (with a text naming the column) when the
// column is missing or holds something that is not text: a BLOB or invalid UTF-8. Numbers read
// as SQLite writes them as text.
class Row {
 public:
  // NULL reads as the empty text.
  std::expected<std::string, std::string> text(std::string_view column) const;
  // NULL reads as no value.
  std::expected<std::optional<std::string>, std::string> optional_text(
      std::string_view column) const;

  // For readers of many rows of one result: a column's place, found once, and a cell read in
  // place by it (the text lives as long as the row).
  std::expected<std::size_t, std::string> column_index(std::string_view column) const;
  std::expected<std::optional<std::string_view>, std::string> view(std::size_t index) const;
  // The size of all the row's texts together.
  std::size_t text_bytes() const { return bytes_.size(); }

  // A cell's bytes lie in the row's one buffer, so a row costs a couple of allocations however
  // many columns it has.
  struct Cell {
    enum class Kind { null, text, blob } kind = Kind::null;
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  // The column names are shared by every row of one result.
  Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Cell> cells,
      std::string bytes)
      : columns_(std::move(columns)), cells_(std::move(cells)), bytes_(std::move(bytes)) {}

 private:
  std::shared_ptr<const std::vector<std::string>> columns_;
  std::vector<Cell> cells_;
  std::string bytes_;
};

struct Done {
  std::uint64_t rows_affected = 0;
};

// One statement for the pool, as the pool's threads see it.
struct Job {
  std::string sql;
  std::vector<Param> params;
  // Called on the connection's thread for each result row; answers whether it wants another.
  std::function<bool(Row)> on_row;
  // Called once on the connection's thread (or the pool's timer) with the outcome; must not
  // block.
  std::function<void(std::expected<Done, std::string>)> finish;
  std::chrono::steady_clock::time_point asked = std::chrono::steady_clock::now();
};

class Pool;

// The result of one statement: execute answers Done, fetch_all every row, fetch_optional the
// first row if any.
template <class T>
class [[nodiscard]] Statement {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting);
  std::expected<T, std::string> await_resume() {
    if (!done_) return std::unexpected(std::move(done_.error()));
    if constexpr (std::is_same_v<T, Done>) {
      return *done_;
    } else {
      return std::move(rows_);
    }
  }

 private:
  friend class Pool;
  Statement(Pool& pool, std::string sql, std::vector<Param> params)
      : pool_(&pool), sql_(std::move(sql)), params_(std::move(params)) {}

  Pool* pool_;
  std::string sql_;
  std::vector<Param> params_;
  T rows_{};
  std::expected<Done, std::string> done_;
};

class Pool {
 public:
  // Opens the pool on a connection text "sqlite:PATH?mode=rwc" (PATH unescaped) together with
  // its first connection; a failure to open that connection is returned at once.
  static std::expected<std::shared_ptr<Pool>, std::string> open(std::string_view url,
                                                                PoolOptions options = {});
  // Waits for the statements in progress; those still waiting for a connection fail.
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  Statement<Done> execute(std::string_view sql, std::vector<Param> params = {}) {
    return {*this, std::string(sql), std::move(params)};
  }
  Statement<std::vector<Row>> fetch_all(std::string_view sql, std::vector<Param> params = {}) {
    return {*this, std::string(sql), std::move(params)};
  }
  Statement<std::optional<Row>> fetch_optional(std::string_view sql,
                                               std::vector<Param> params = {}) {
    return {*this, std::string(sql), std::move(params)};
  }

  // Runs the job on the first free connection. Never blocks.
  void submit(Job job);
  void resume(std::coroutine_handle<> coroutine) const;

  struct Stats {
    std::size_t size = 0;     // open connections, in use or idle
    std::size_t idle = 0;     // open connections waiting to be handed out
    std::size_t waiting = 0;  // requests waiting for a connection
  };
  Stats stats() const;
  // A one-line description of the pool: its database and its connections.
  std::string describe() const;

  struct Impl;

 private:
  explicit Pool(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

template <class T>
void Statement<T>::await_suspend(std::coroutine_handle<> awaiting) {
  Job job{std::move(sql_), std::move(params_), nullptr, nullptr};
  if constexpr (std::is_same_v<T, std::vector<Row>>) {
    job.on_row = [this](Row row) {
      rows_.push_back(std::move(row));
      return true;
    };
  } else if constexpr (std::is_same_v<T, std::optional<Row>>) {
    job.on_row = [this](Row row) {
      rows_.emplace(std::move(row));
      return false;
    };
  }
  job.finish = [this, awaiting](std::expected<Done, std::string> done) {
    done_ = std::move(done);
    pool_->resume(awaiting);
  };
  pool_->submit(std::move(job));
}

}  // namespace vellora::sql
