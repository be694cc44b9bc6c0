#pragma once
// The SQL access layer: a connection pool over SQLite. Every statement is handed to the pool
// on its own, runs on a pooled connection and commits by itself; values are always bound as
// positional parameters, never pasted into the text.
//
// A statement runs on the calling thread while that thread holds the connection. Connections
// are opened on demand only (none is kept open for its own sake) and closed by a background
// reaper once idle or too old.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora::sql {

// A bound value: text, or NULL.
using Param = std::optional<std::string>;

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
  // How long a statement retries while another connection holds the file's lock.
  std::chrono::milliseconds busy_timeout = std::chrono::seconds(5);
  // Prepared statements kept per connection, least recently used dropped first.
  std::size_t statement_cache_capacity = 100;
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
  std::expected<const Cell*, std::string> find(std::string_view column) const;

  std::shared_ptr<const std::vector<std::string>> columns_;
  std::vector<Cell> cells_;
  std::string bytes_;
};

struct Done {
  std::uint64_t rows_affected = 0;
};

class Pool {
 public:
  // Opens the pool on a connection text "sqlite:PATH?mode=rwc" (PATH unescaped) together with
  // its first connection; a failure to open that connection is returned at once.
  static std::expected<std::shared_ptr<Pool>, std::string> open(std::string_view url,
                                                                PoolOptions options = {});
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  std::expected<Done, std::string> execute(std::string_view sql,
                                           const std::vector<Param>& params = {});
  std::expected<std::vector<Row>, std::string> fetch_all(std::string_view sql,
                                                         const std::vector<Param>& params = {});
  std::expected<std::optional<Row>, std::string> fetch_optional(
      std::string_view sql, const std::vector<Param>& params = {});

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

}  // namespace vellora::sql
