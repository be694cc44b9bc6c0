/*
 * Maps client records between command arguments, database rows, insert parameters and JSON through
 * field tables of member pointers, and runs the list, create, update, delete and cleanup
 * statements on the clients table. Each table's order is the JSON key order, the positional array
 * order and, for Client, the column order of the insert, so moving an entry changes all of them.
 * Contact columns outside the tables are read only from object arguments and written only by
 * create and update. The command functions at the end read the call's arguments and hand them to
 * these coroutines with the shared database pool.
 */
#include "lib/clients.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>
#include <vector>

#include "lib/database.hpp"
#include "lib/ids.hpp"
#include "lib/white_space.hpp"

namespace vellora::clients {
namespace {

using nlohmann::json;
using Text = std::expected<std::string, std::string>;

// A record field by its JSON key (which is also its column name): required text, or optional.
template <class Record>
struct Field {
  std::string_view name;
  // The variant's alternative says whether the member takes null; its type picks required or
  // optional handling in read_field, from_row and to_json.
  std::variant<std::string Record::*, std::optional<std::string> Record::*> slot;
};

template <class Slot>
constexpr bool kOptional = std::is_same_v<Slot, std::optional<std::string>>;

// Declaration order: the order of the JSON keys and of the array forms.
constexpr std::array<Field<Client>, 12> kClientFields{{
    {"id", &Client::id},
    {"full_name", &Client::full_name},
    {"email", &Client::email},
    {"phone", &Client::phone},
    {"mobile", &Client::mobile},
    {"fax", &Client::fax},
    {"mailing_street", &Client::mailing_street},
    {"mailing_city", &Client::mailing_city},
    {"mailing_state", &Client::mailing_state},
    {"mailing_zip", &Client::mailing_zip},
    {"description", &Client::description},
    {"created_date", &Client::created_date},
}};

// An argument array for NewClient must hold exactly these five values in this order.
constexpr std::array<Field<NewClient>, 5> kNewClientFields{{
    {"full_name", &NewClient::full_name},
    {"contact_person", &NewClient::contact_person},
    {"phone", &NewClient::phone},
    {"email", &NewClient::email},
    {"description", &NewClient::description},
}};

constexpr std::array<Field<UpdateClient>, 4> kUpdateClientFields{{
    {"full_name", &UpdateClient::full_name},
    {"phone", &UpdateClient::phone},
    {"email", &UpdateClient::email},
    {"description", &UpdateClient::description},
}};

// A text field takes a JSON string; an optional one also takes null, which leaves it empty.
args::Read<sql::Param> read_string(const json& value, bool optional) {
  // A required field passes optional as false, so null is refused there with "invalid type: null,
  // expected a string".
  if (value.is_string()) return value.get<std::string>();
  if (optional && value.is_null()) return sql::Param();
  return std::unexpected(args::invalid_type(value, "a string"));
}

template <class Record>
std::expected<void, std::string> read_field(Record& record, const Field<Record>& field,
                                            const json& value) {
  return std::visit(
      [&](auto slot) -> std::expected<void, std::string> {
        using Slot = std::remove_reference_t<decltype(record.*slot)>;
        // The slot type decides whether null is allowed; a required member receives the text held
        // inside the read value.
        auto read = read_string(value, kOptional<Slot>);
        if (!read) return std::unexpected(read.error());
        if constexpr (kOptional<Slot>) {
          record.*slot = std::move(*read);
        } else {
          record.*slot = std::move(**read);
        }
        return {};
      },
      field.slot);
}

// The position in kContactColumns, which is also the index into record.contact.
std::optional<std::size_t> contact_column(std::string_view key) {
  auto it = std::ranges::find(kContactColumns, key);
  if (it == kContactColumns.end()) return std::nullopt;
  return static_cast<std::size_t>(it - kContactColumns.begin());
}

// Both client arguments follow the same rules: an object by its keys in byte order (the parsed
// object is already sorted that way), an array by position, nothing else.
template <class Record, std::size_t N>
args::Read<Record> read_record(const json& value, const std::string& record_name,
                               const std::array<Field<Record>, N>& fields) {
  Record record;
  // nlohmann::json keeps object keys sorted, so fields are read in byte order and the first bad
  // field by that order is reported; keys in neither table are skipped.
  if (value.is_object()) {
    bool named = false;
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string& key = it.key();
      auto field = std::ranges::find(fields, key, &Field<Record>::name);
      if (field != fields.end()) {
        if (auto read = read_field(record, *field, *it); !read) {
          return std::unexpected(read.error());
        }
        // Only presence counts: {"full_name": null} passes here and is refused later by create or
        // update as an empty name.
        named = named || key == "full_name";
      } else if (auto column = contact_column(key)) {
        auto read = read_string(*it, true);
        if (!read) return std::unexpected(read.error());
        record.contact[*column] = std::move(*read);
      }
    }
    if (!named) return std::unexpected(std::string("missing field `full_name`"));
    return record;
  }
  if (value.is_array()) {
    // Length is checked on reaching each index, so type errors in earlier elements come first: for
    // NewClient, ["A", 5] fails on 5 as an invalid type, while ["A", null] fails at index 2 with
    // "invalid length 2, expected struct NewClient with 5 elements".
    for (std::size_t i = 0; i < N; ++i) {
      if (i == value.size()) {
        return std::unexpected("invalid length " + std::to_string(i) + ", expected struct " +
                               record_name + " with " + std::to_string(N) + " elements");
      }
      if (auto read = read_field(record, fields[i], value[i]); !read) {
        return std::unexpected(read.error());
      }
    }
    // All N values are read before a too long array is refused, and the message gives its full
    // size.
    if (value.size() > N) {
      return std::unexpected("invalid length " + std::to_string(value.size()) +
                             ", expected fewer elements in array");
    }
    return record;
  }
  // Scalars are refused with their description, e.g. "invalid type: boolean `true`, expected
  // struct NewClient".
  return std::unexpected(args::invalid_type(value, "struct " + record_name));
}

}  // namespace

std::expected<Client, std::string> Client::from_row(const sql::Row& row) {
  Client client;
  // Columns are read by name in table order; the first cell that fails stops the conversion with
  // that cell's error.
  for (const auto& field : kClientFields) {
    auto read = std::visit(
        [&](auto slot) -> std::expected<void, std::string> {
          using Slot = std::remove_reference_t<decltype(client.*slot)>;
          auto cell = [&] {
            if constexpr (kOptional<Slot>) {
              return row.optional_text(field.name);
            } else {
              return row.text(field.name);
            }
          }();
          if (!cell) return std::unexpected(cell.error());
          client.*slot = std::move(*cell);
          return {};
        },
        field.slot);
    if (!read) return std::unexpected(read.error());
  }
  return client;
}

std::vector<sql::Param> Client::values() const {
  std::vector<sql::Param> values;
  values.reserve(kClientFields.size());
  for (const auto& field : kClientFields) {
    // Values follow kClientFields order, which must match the column list of the insert in create.
    std::visit([&](auto slot) { values.emplace_back(this->*slot); }, field.slot);
  }
  return values;
}

Value Client::to_json() const {
  Value object = Value::object();
  for (const auto& field : kClientFields) {
    std::visit(
        [&](auto slot) {
          const auto& cell = this->*slot;
          if constexpr (kOptional<std::remove_cvref_t<decltype(cell)>>) {
            object[field.name] = optional_value(cell);
          } else {
            object[field.name] = cell;
          }
        },
        field.slot);
  }
  return object;
}

args::Read<NewClient> read_new_client(const json& value) {
  return read_record(value, "NewClient", kNewClientFields);
}

args::Read<UpdateClient> read_update_client(const json& value) {
  return read_record(value, "UpdateClient", kUpdateClientFields);
}

namespace {

// A failed query and a missing row give different messages.
Task<std::expected<void, std::string>> require_client(sql::Pool& pool, std::string id) {
  auto found = co_await pool.fetch_optional("SELECT id FROM clients WHERE id = ?", sql::values(id));
  if (!found) co_return std::unexpected("Failed to check client existence: " + found.error());
  if (!*found) co_return std::unexpected("Client with id " + id + " not found");
  co_return std::expected<void, std::string>();
}

// Absent and blank values both become empty text.
std::string trimmed(const std::optional<std::string>& value) {
  return value ? std::string(text::trim(*value)) : std::string();
}

}  // namespace

Task<std::expected<std::vector<Client>, std::string>> list(sql::Pool& pool) {
  auto rows = co_await pool.fetch_all("SELECT * FROM clients ORDER BY full_name");
  if (!rows) co_return std::unexpected("Failed to fetch clients: " + rows.error());
  std::vector<Client> found;
  found.reserve(rows->size());
  for (const sql::Row& row : *rows) {
    auto client = Client::from_row(row);
    // One row that fails conversion fails the whole listing.
    if (!client) co_return std::unexpected("Failed to fetch clients: " + client.error());
    found.push_back(std::move(*client));
  }
  co_return found;
}

Task<Text> create(sql::Pool& pool, NewClient client) {
  const std::string name = trimmed(client.full_name);
  const std::string email = trimmed(client.email);
  const std::string phone = trimmed(client.phone);
  if (name.empty()) co_return std::unexpected(std::string("Client name is required"));

  // The most specific contact detail given decides what counts as the same client.
  std::string check = "SELECT id, full_name FROM clients WHERE full_name = ?";
  std::vector<sql::Param> keys = {name};
  // For the name Ann with a blank email and phone 555, the check matches name and phone; with
  // neither given, any client already named Ann counts as the same.
  if (!email.empty()) {
    check = "SELECT id, full_name FROM clients WHERE full_name = ? AND email = ?";
    keys.push_back(email);
  } else if (!phone.empty()) {
    check = "SELECT id, full_name FROM clients WHERE full_name = ? AND phone = ?";
    keys.push_back(phone);
  }
  auto duplicate = co_await pool.fetch_optional(check, std::move(keys));
  if (!duplicate) {
    co_return std::unexpected("Failed to check for duplicates: " + duplicate.error());
  }
  if (*duplicate) {
    // The message begins with the fixed DUPLICATE_CLIENT marker ahead of the readable text.
    co_return std::unexpected("DUPLICATE_CLIENT: A client named '" + name + "' already exists");
  }

  Client record;
  record.id = ids::new_uuid_v4();
  record.full_name = name;
  record.email = client.email;
  record.phone = client.phone;
  // Each contact column is written through its entry in kClientFields, so every name in
  // kContactColumns must be an optional field there; a contact key not sent leaves the column
  // empty.
  for (std::size_t i = 0; i < kContactColumns.size(); ++i) {
    const auto field = std::ranges::find(kClientFields, kContactColumns[i], &Field<Client>::name);
    record.*std::get<std::optional<std::string> Client::*>(field->slot) =
        client.contact[i].value_or(std::nullopt);
  }
  record.description = client.description;
  // The new record gets a fresh UUID and today's UTC date, and that id is the returned text.
  record.created_date = ids::utc_date_today();
  // The columns in the record's order.
  auto inserted = co_await pool.execute(
      "INSERT INTO clients (id, full_name, email, phone, mobile, fax, mailing_street, "
      "mailing_city, mailing_state, mailing_zip, description, created_date) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      record.values());
  if (!inserted) co_return std::unexpected("Failed to create client: " + inserted.error());
  co_return record.id;
}

Task<Text> update(sql::Pool& pool, std::string id, UpdateClient client) {
  // The existence check runs before the name check, so an unknown id is reported even when the
  // name is blank.
  if (auto found = co_await require_client(pool, id); !found) {
    co_return std::unexpected(found.error());
  }
  const std::string name = trimmed(client.full_name);
  if (name.empty()) co_return std::unexpected(std::string("Client name is required"));

  // Contact columns whose key was not sent keep their stored value.
  std::string statement = "UPDATE clients SET full_name = ?, phone = ?, email = ?, description = ?";
  // These four columns are always written, so a null phone, email or description clears the stored
  // value.
  std::vector<sql::Param> params = {name, client.phone, client.email, client.description};
  // Column names are appended only from kContactColumns, never from request keys. With one contact
  // key sent, the statement gains one "COLUMN = ?" clause and the parameters run name, phone,
  // email, description, that value, then id.
  for (std::size_t i = 0; i < kContactColumns.size(); ++i) {
    if (!client.contact[i]) continue;
    statement += ", " + std::string(kContactColumns[i]) + " = ?";
    params.push_back(*client.contact[i]);
  }
  statement += " WHERE id = ?";
  params.push_back(id);
  auto updated = co_await pool.execute(statement, std::move(params));
  if (!updated) co_return std::unexpected("Failed to update client: " + updated.error());
  co_return "Client " + id + " updated successfully";
}

Task<Text> remove(sql::Pool& pool, std::string id) {
  if (auto found = co_await require_client(pool, id); !found) {
    co_return std::unexpected(found.error());
  }
  auto deleted = co_await pool.execute("DELETE FROM clients WHERE id = ?", sql::values(id));
  if (!deleted) co_return std::unexpected("Failed to delete client: " + deleted.error());
  // Another call may have removed the row since the check.
  if (deleted->rows_affected == 0) co_return std::unexpected(std::string("No client was deleted"));
  co_return "Client " + id + " deleted successfully";
}

Task<Text> remove_duplicates(sql::Pool& pool) {
  // For each group of equal full_name, email and phone, only the row with the smallest id is kept.
  // Rows with a null or empty name are then deleted, and both counts are reported, e.g. "Cleanup
  // complete: 3 duplicates removed, 1 empty entries removed".
  auto duplicates = co_await pool.execute(
      "DELETE FROM clients WHERE id NOT IN "
      "(SELECT MIN(id) FROM clients GROUP BY full_name, email, phone)");
  if (!duplicates) {
    co_return std::unexpected("Failed to remove duplicates: " + duplicates.error());
  }
  auto empty =
      co_await pool.execute("DELETE FROM clients WHERE full_name IS NULL OR full_name = ''");
  if (!empty) co_return std::unexpected("Failed to remove empty clients: " + empty.error());
  co_return "Cleanup complete: " + std::to_string(duplicates->rows_affected) +
      " duplicates removed, " + std::to_string(empty->rows_affected) + " empty entries removed";
}

}  // namespace vellora::clients

namespace vellora::commands {

Task<CommandResult> get_clients(const Invoke&) {
  // Each client becomes its JSON object, in the name order list() returns.
  auto found = co_await clients::list(get_database_pool());
  if (!found) co_return std::unexpected(std::move(found.error()));
  Value list = Value::array();
  for (const clients::Client& client : *found) list.push_back(client.to_json());
  co_return list;
}

Task<CommandResult> create_client(const Invoke& call) {
  // record() wraps a reader failure with the key, e.g. "invalid args `client` for command `NAME`:
  // missing field `full_name`".
  auto client = args::record<clients::NewClient>(call, "client", clients::read_new_client);
  if (!client) co_return std::unexpected(client.error());
  co_return answer(co_await clients::create(get_database_pool(), std::move(*client)));
}

Task<CommandResult> update_client(const Invoke& call) {
  // clientId is read first, so a missing id is reported before any fault in the client record.
  auto id = args::text(call, "clientId");
  if (!id) co_return std::unexpected(id.error());
  auto client = args::record<clients::UpdateClient>(call, "client", clients::read_update_client);
  if (!client) co_return std::unexpected(client.error());
  co_return answer(
      co_await clients::update(get_database_pool(), std::move(*id), std::move(*client)));
}

Task<CommandResult> delete_client(const Invoke& call) {
  auto id = args::text(call, "clientId");
  if (!id) co_return std::unexpected(id.error());
  co_return answer(co_await clients::remove(get_database_pool(), std::move(*id)));
}

Task<CommandResult> cleanup_duplicate_clients(const Invoke&) {
  co_return answer(co_await clients::remove_duplicates(get_database_pool()));
}

}  // namespace vellora::commands
