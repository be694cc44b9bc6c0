/*
 * Saves and reads the config table's key-value rows through the shared database pool. The two
 * commands read their arguments and call store or load, which turn database failures into the
 * messages the page receives. Nothing here interprets keys or values.
 */
#include "lib/settings.hpp"

#include "lib/args.hpp"
#include "lib/database.hpp"

namespace vellora::settings {

Task<std::expected<void, std::string>> store(sql::Pool& pool, std::string key,
                                             std::optional<std::string> value) {
  // INSERT OR REPLACE lets a second save for a key overwrite the stored value instead of failing,
  // as long as key is the table's unique column.
  auto done = co_await pool.execute("INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)",
                                    sql::values(std::move(key), std::move(value)));
  if (!done) co_return std::unexpected("Failed to save config: " + done.error());
  co_return std::expected<void, std::string>();
}

Task<std::expected<std::optional<std::string>, std::string>> load(sql::Pool& pool,
                                                                  std::string key) {
  auto row = co_await pool.fetch_optional("SELECT value FROM config WHERE key = ?",
                                          sql::values(std::move(key)));
  // A query failure is prefixed, for example "Failed to get config: database is locked".
  if (!row) co_return std::unexpected("Failed to get config: " + row.error());
  // A key with no row is an empty optional, which is not an error.
  if (!*row) co_return std::optional<std::string>();
  auto value = (*row)->text("value");
  // A value that cannot be read as text fails the command with the same prefix.
  if (!value) co_return std::unexpected("Failed to get config: " + value.error());
  co_return std::optional<std::string>(std::move(*value));
}

}  // namespace vellora::settings

namespace vellora::commands {

Task<CommandResult> save_config(const Invoke& call) {
  auto key = args::text(call, "key");
  if (!key) co_return std::unexpected(key.error());
  // value may be absent, and then the row stores NULL; a present value that cannot be read as text
  // fails before anything is written.
  auto value = args::optional_text(call, "value");
  if (!value) co_return std::unexpected(value.error());
  auto saved = co_await settings::store(get_database_pool(), std::move(*key), std::move(*value));
  if (!saved) co_return std::unexpected(saved.error());
  // The answer is always this fixed text.
  co_return Value("Config saved");
}

Task<CommandResult> get_config(const Invoke& call) {
  auto key = args::text(call, "key");
  if (!key) co_return std::unexpected(key.error());
  auto value = co_await settings::load(get_database_pool(), std::move(*key));
  if (!value) co_return std::unexpected(value.error());
  // A key with no row answers null.
  co_return optional_value(std::move(*value));
}

}  // namespace vellora::commands
