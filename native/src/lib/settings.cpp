#include "lib/settings.hpp"

#include "lib/args.hpp"
#include "lib/database.hpp"

namespace vellora::settings {

std::expected<void, std::string> save_config(sql::Pool& pool, const std::string& key,
                                             const std::optional<std::string>& value) {
  auto done =
      pool.execute("INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)", {key, value});
  if (!done) return std::unexpected("Failed to save config: " + done.error());
  return {};
}

std::expected<std::optional<std::string>, std::string> get_config(sql::Pool& pool,
                                                                  const std::string& key) {
  auto row = pool.fetch_optional("SELECT value FROM config WHERE key = ?", {key});
  if (!row) return std::unexpected("Failed to get config: " + row.error());
  if (!*row) return std::optional<std::string>();
  auto value = (*row)->text("value");
  if (!value) return std::unexpected("Failed to get config: " + value.error());
  return std::optional<std::string>(std::move(*value));
}

}  // namespace vellora::settings

namespace vellora::commands {

CommandResult save_config(const Invoke& call) {
  auto key = args::text(call, "key");
  if (!key) return std::unexpected(key.error());
  auto value = args::optional_text(call, "value");
  if (!value) return std::unexpected(value.error());
  auto saved = settings::save_config(get_database_pool(), *key, *value);
  if (!saved) return std::unexpected(saved.error());
  return Value("Config saved");
}

CommandResult get_config(const Invoke& call) {
  auto key = args::text(call, "key");
  if (!key) return std::unexpected(key.error());
  auto value = settings::get_config(get_database_pool(), *key);
  if (!value) return std::unexpected(value.error());
  return optional_value(std::move(*value));
}

}  // namespace vellora::commands
