#pragma once
// The client record, the two records read from the `client` argument, the work on the clients
// table, then the five client commands over it.

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/task.hpp"
#include "lib/args.hpp"
#include "lib/command.hpp"
#include "sql/pool.hpp"

namespace vellora::clients {

// One row of the clients table, serialised with its keys in this order.
struct Client {
  std::string id;
  std::string full_name;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::optional<std::string> mobile;
  std::optional<std::string> fax;
  std::optional<std::string> mailing_street;
  std::optional<std::string> mailing_city;
  std::optional<std::string> mailing_state;
  std::optional<std::string> mailing_zip;
  std::optional<std::string> description;
  std::string created_date;

  // Every column by its name; fails with the row's text when a column is not readable as text.
  static std::expected<Client, std::string> from_row(const sql::Row& row);
  // Every field in declaration order, as the values of a statement.
  std::vector<sql::Param> values() const;
  Value to_json() const;
};

// The contact columns that only the object form of a client argument carries, in table order.
inline constexpr std::array<std::string_view, 6> kContactColumns = {
    "mobile", "fax", "mailing_street", "mailing_city", "mailing_state", "mailing_zip"};
// One entry per contact column: empty when its key was not sent, else the text sent (or none
// for null).
using ContactFields = std::array<std::optional<sql::Param>, kContactColumns.size()>;

struct NewClient {
  std::string full_name;
  // Checked for its type and then stored nowhere.
  std::optional<std::string> contact_person;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> description;
  ContactFields contact;
};

struct UpdateClient {
  std::string full_name;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> description;
  ContactFields contact;
};

// Read the value under the `client` key; a refusal is the reader's text without the key's
// wrapping (for example "missing field `full_name`").
args::Read<NewClient> read_new_client(const nlohmann::json& value);
args::Read<UpdateClient> read_update_client(const nlohmann::json& value);

// Every client, by name.
Task<std::expected<std::vector<Client>, std::string>> list(sql::Pool& pool);
// Answers the new client's id; refuses a nameless client and one that already exists.
Task<std::expected<std::string, std::string>> create(sql::Pool& pool, NewClient client);
Task<std::expected<std::string, std::string>> update(sql::Pool& pool, std::string id,
                                                     UpdateClient client);
Task<std::expected<std::string, std::string>> remove(sql::Pool& pool, std::string id);
// Removes repeated entries and entries without a name; answers both counts.
Task<std::expected<std::string, std::string>> remove_duplicates(sql::Pool& pool);

}  // namespace vellora::clients

namespace vellora::commands {

Task<CommandResult> get_clients(const Invoke& call);
Task<CommandResult> create_client(const Invoke& call);
Task<CommandResult> update_client(const Invoke& call);
Task<CommandResult> delete_client(const Invoke& call);
Task<CommandResult> cleanup_duplicate_clients(const Invoke& call);

}  // namespace vellora::commands
