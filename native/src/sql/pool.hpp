#pragma once
// The SQL access layer: a connection pool over SQLite. Every statement is handed to the pool
// on its own, runs on a pooled connection and commits by itself; values are always bound as
// positional parameters, never pasted into the text.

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
  std::size_t min_connections = 0;
  std::chrono::milliseconds acquire_timeout = std::chrono::seconds(30);
  std::chrono::milliseconds idle_timeout = std::chrono::seconds(600);
  std::chrono::milliseconds max_lifetime = std::chrono::seconds(1800);
  bool test_before_acquire = true;
  std::chrono::milliseconds busy_timeout = std::chrono::seconds(5);
  std::size_t statement_cache_capacity = 100;
};

// One result row, read by column name. Reading fails (with a text naming the column) when the
// column is missing or holds something that is not text: a BLOB or invalid UTF-8.
class Row {
 public:
  // NULL reads as the empty text.
  std::expected<std::string, std::string> text(std::string_view column) const;
  // NULL reads as no value.
  std::expected<std::optional<std::string>, std::string> optional_text(
      std::string_view column) const;

  struct Cell {
    std::string name;
    enum class Kind { null, text, blob } kind = Kind::null;
    std::string bytes;
  };
  explicit Row(std::vector<Cell> cells) : cells_(std::move(cells)) {}

 private:
  std::vector<Cell> cells_;
};

struct Done {
  std::uint64_t rows_affected = 0;
};

class Pool {
 public:
  // Opens the pool on a connection text "sqlite:PATH?mode=rwc" and its first connection.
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

  struct Impl;

 private:
  explicit Pool(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellora::sql
