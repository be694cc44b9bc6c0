/*
 * Carries job records between the projects table and the page. For reading, list_json fetches
 * every row and resolves the column positions once from the first row; read_project then takes
 * string views into each row, and serialize_project appends that record's JSON object. The views
 * only live as long as their rows, so each record is serialized inside the same loop that reads
 * it. For writing, read_project_data turns projectData into the sixteen editable values in
 * kProjectFields order. create adds the new id in front and the date behind, and update adds the
 * id behind for its WHERE clause. The commands at the end read their arguments and pass the
 * outcome back.
 */
#include "lib/jobs.hpp"

#include <algorithm>
#include <utility>

#include "lib/args.hpp"
#include "lib/database.hpp"
#include "lib/ids.hpp"

namespace vellora::jobs {
namespace {

using Text = std::expected<std::string, std::string>;

// SELECT * leaves the column order to the table, which is why project_columns finds each field by
// name instead of by position.
constexpr std::string_view kSelectAll = "SELECT * FROM projects ORDER BY created_date DESC";
// The eighteen placeholders are the id, then the sixteen editable fields in kProjectFields order,
// then created_date; clientId is never written here.
constexpr std::string_view kInsert =
    "INSERT INTO projects (id, cvj_filename, job_name, job_ticket, client_name, assigned_user, "
    "status, priority, start_date, due_date, production_date, install_date, job_tags, notes, "
    "description, job_folder, vl_hub_links, created_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?)";
// The same sixteen fields in the same order as kInsert, with the id bound last for the WHERE
// clause.
constexpr std::string_view kUpdate =
    "UPDATE projects SET cvj_filename = ?, job_name = ?, job_ticket = ?, client_name = ?, "
    "assigned_user = ?, status = ?, priority = ?, start_date = ?, due_date = ?, "
    "production_date = ?, install_date = ?, job_tags = ?, notes = ?, description = ?, "
    "job_folder = ?, vl_hub_links = ? WHERE id = ?";
constexpr std::string_view kSelectId = "SELECT id FROM projects WHERE id = ?";
constexpr std::string_view kDelete = "DELETE FROM projects WHERE id = ?";
// No WHERE clause: every row of the table is removed.
constexpr std::string_view kDeleteAll = "DELETE FROM projects";

// Empty when the job exists; otherwise the text that answers the command.
Task<std::optional<std::string>> missing(sql::Pool& pool, std::string project_id) {
  // A failed query turns into refusal text as well, so callers report a lookup error and an
  // unknown id the same way, as the command's error.
  auto found = co_await pool.fetch_optional(kSelectId, sql::values(project_id));
  if (!found) co_return "Failed to check project existence: " + found.error();
  if (!*found) co_return "Project with id " + project_id + " not found";
  co_return std::nullopt;
}

// Writes JSON strings with the JSON library's own serializer, so that the list reads byte for
// byte as if each record had been dumped on its own. One string value is reused for every
// cell, so writing a cell allocates nothing.
class JsonWriter {
 public:
  // cell_ starts out as a JSON string, so the get_ref<std::string&> in string() always finds a
  // string. The serializer writes straight into out, the same buffer that raw() appends to.
  explicit JsonWriter(std::string& out)
      : out_(out),
        serializer_(nlohmann::detail::output_adapter<char>(out), ' '),
        cell_(std::string()) {}
  void raw(std::string_view text) { out_.append(text); }
  // The texts come from rows read as valid UTF-8, which the serializer writes unchanged unless
  // they hold a quote, a backslash or a control character; most texts hold none.
  void string(std::string_view text) {
    // The fast path covers text that needs no escaping. "Main St" goes out as "\"Main St\""
    // directly, while a value holding a quote or a newline goes through the serializer, which
    // escapes it.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
      return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
    if (plain) {
      out_.push_back('"');
      out_.append(text);
      out_.push_back('"');
      return;
    }
    // Assigning into the kept string reuses its capacity. The dump arguments ask for compact
    // output with non-ASCII bytes left unescaped, matching the fast path.
    cell_.get_ref<std::string&>().assign(text);
    serializer_.dump(cell_, false, false, 0);
  }

 private:
  std::string& out_;
  nlohmann::detail::serializer<nlohmann::json> serializer_;
  nlohmann::json cell_;
};

}  // namespace

// Looks up each of the nineteen field names in the row. The first name the row cannot find ends
// the lookup with that error, so a result missing any column cannot be read at all.
std::expected<ProjectColumns, std::string> project_columns(const sql::Row& row) {
  ProjectColumns columns{};
  for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
    auto index = row.column_index(kProjectFields[i].name);
    if (!index) return std::unexpected(index.error());
    columns[i] = *index;
  }
  return columns;
}

std::expected<Project, std::string> read_project(const sql::Row& row,
                                                 const ProjectColumns& columns) {
  Project project;
  for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
    // The cell's text is kept as a view into the row, not a copy, and a cell that cannot be read
    // as text fails the whole record.
    auto cell = row.view(columns[i]);
    if (!cell) return std::unexpected(cell.error());
    project.fields[i] = *cell;
  }
  return project;
}

void serialize_project(const Project& project, std::string& out) {
  JsonWriter json(out);
  for (std::size_t i = 0; i < kProjectFields.size(); ++i) {
    const Field& field = kProjectFields[i];
    // The first key opens the object and each later one starts with a comma, giving
    // {"id":...,"cvj_filename":...}.
    json.raw(i == 0 ? "{\"" : ",\"");
    json.raw(field.name);
    json.raw("\":");
    const auto& value = project.fields[i];
    // A NULL clientId is written as null, because that field is optional, while a NULL notes is
    // written as "", because it is a text field.
    if (value) {
      json.string(*value);
    } else if (field.optional) {
      json.raw("null");
    } else {
      json.raw("\"\"");
    }
  }
  json.raw("}");
}

ProjectData read_project_data(const nlohmann::json& project_data) {
  ProjectData data;
  // Sixteen is the number of editable fields, so the vector never grows.
  data.reserve(16);
  for (const Field& field : kProjectFields) {
    if (!field.editable) continue;
    // For a projectData that is not an object, its end() stands in for "not found", so every field
    // takes its fallback.
    const auto found =
        project_data.is_object() ? project_data.find(field.name) : project_data.end();
    if (found != project_data.end() && found->is_string()) {
      data.emplace_back(found->get<std::string>());
    } else {
      // A missing status binds "Not Started" and a missing due_date binds NULL; a job_name given
      // as a number also gets its fallback, "".
      data.emplace_back(field.fallback ? sql::Param(std::string(*field.fallback)) : sql::Param());
    }
  }
  return data;
}

Task<Text> list_json(sql::Pool& pool) {
  auto rows = co_await pool.fetch_all(kSelectAll);
  if (!rows) co_return std::unexpected("Failed to fetch projects: " + rows.error());
  std::string out = "[";
  // An empty table answers "[]".
  if (!rows->empty()) {
    // Every row of one result has the same layout, so the positions read from the first row serve
    // for all of them.
    auto columns = project_columns(rows->front());
    if (!columns) co_return std::unexpected("Failed to fetch projects: " + columns.error());
    // The texts plus room for the keys and quotes of each record.
    std::size_t size = 0;
    // The reserve is an estimate and not a limit. For 100 rows of 2,000 text bytes it reserves
    // 240,000 bytes, and text that needs escaping simply grows the string past that.
    for (const sql::Row& row : *rows) size += row.text_bytes() + 400;
    out.reserve(size);
    for (const sql::Row& row : *rows) {
      auto project = read_project(row, *columns);
      if (!project) co_return std::unexpected("Failed to fetch projects: " + project.error());
      // Anything past the opening bracket means an earlier record was written, so a comma must
      // come before this one.
      if (out.size() > 1) out += ',';
      // The record's views point into this row, which stays alive until fetch_all's result is
      // destroyed after the loop.
      serialize_project(*project, out);
    }
  }
  out += ']';
  co_return std::move(out);
}

Task<Text> create(sql::Pool& pool, ProjectData data) {
  std::string id = ids::new_uuid_v4();
  // With the id in front and the date behind, the sixteen values become the eighteen that kInsert
  // binds, in its column order.
  data.insert(data.begin(), id);
  data.push_back(ids::utc_date_today());
  auto done = co_await pool.execute(kInsert, std::move(data));
  if (!done) co_return std::unexpected("Failed to create project: " + done.error());
  co_return id;
}

Task<Text> update(sql::Pool& pool, std::string project_id, ProjectData data) {
  // The existence check runs first, so an unknown id answers "Project with id ... not found"
  // rather than an update that touches no row.
  if (auto refusal = co_await missing(pool, project_id)) co_return std::unexpected(*refusal);
  // The id is bound to the final placeholder, the one in the WHERE clause.
  data.push_back(project_id);
  auto done = co_await pool.execute(kUpdate, std::move(data));
  if (!done) co_return std::unexpected("Failed to update project: " + done.error());
  co_return "Project " + project_id + " updated successfully";
}

Task<Text> remove(sql::Pool& pool, std::string project_id) {
  if (auto refusal = co_await missing(pool, project_id)) co_return std::unexpected(*refusal);
  auto done = co_await pool.execute(kDelete, sql::values(project_id));
  if (!done) co_return std::unexpected("Failed to delete project: " + done.error());
  // Even after the check passed, a delete that removed nothing is still answered as an error.
  if (done->rows_affected == 0) co_return std::unexpected(std::string("No project was deleted"));
  co_return "Project " + project_id + " deleted successfully";
}

Task<Text> remove_many(sql::Pool& pool, std::vector<std::string> project_ids) {
  // An empty list is refused before building a statement, which would otherwise end in "IN ()".
  if (project_ids.empty()) {
    co_return std::unexpected(std::string("No projects specified for deletion"));
  }
  std::string statement = "DELETE FROM projects WHERE id IN (";
  // Three ids give "IN (?,?,?)"; every id is bound as a parameter and never spliced into the text.
  for (std::size_t i = 0; i < project_ids.size(); ++i) statement += i == 0 ? "?" : ",?";
  statement += ")";
  auto done = co_await pool.execute(
      statement, std::vector<sql::Param>(std::make_move_iterator(project_ids.begin()),
                                         std::make_move_iterator(project_ids.end())));
  if (!done) co_return std::unexpected("Failed to delete projects: " + done.error());
  // Ids with no matching row are simply not counted; the command only fails when none matched at
  // all.
  if (done->rows_affected == 0) {
    co_return std::unexpected(std::string("No projects were deleted"));
  }
  // One row gives "Successfully deleted 1 project", and three give "Successfully deleted 3
  // projects".
  co_return "Successfully deleted " + std::to_string(done->rows_affected) + " project" +
      (done->rows_affected == 1 ? "" : "s");
}

Task<Text> remove_all(sql::Pool& pool) {
  auto done = co_await pool.execute(kDeleteAll);
  if (!done) co_return std::unexpected("Failed to clear projects: " + done.error());
  // An already empty table still succeeds, with "Cleared 0 projects from database".
  co_return "Cleared " + std::to_string(done->rows_affected) + " projects from database";
}

}  // namespace vellora::jobs

namespace vellora::commands {

Task<CommandResult> get_projects(const Invoke&) {
  auto list = co_await jobs::list_json(get_database_pool());
  if (!list) co_return std::unexpected(std::move(list.error()));
  // The list is already JSON text, so it is passed through JsonText::written instead of being
  // rebuilt as a value.
  co_return framework::JsonText::written(std::move(*list));
}

Task<CommandResult> create_project(const Invoke& call) {
  auto project_data = args::value(call, "projectData");
  // A missing or unreadable projectData ends the command with the argument error before the
  // database is touched.
  if (!project_data) co_return std::unexpected(project_data.error());
  co_return answer(
      co_await jobs::create(get_database_pool(), jobs::read_project_data(**project_data)));
}

Task<CommandResult> update_project(const Invoke& call) {
  auto project_id = args::text(call, "projectId");
  if (!project_id) co_return std::unexpected(project_id.error());
  auto project_data = args::value(call, "projectData");
  if (!project_data) co_return std::unexpected(project_data.error());
  // Both arguments are read before the update, so a bad projectData never reaches the existence
  // check.
  co_return answer(co_await jobs::update(get_database_pool(), std::move(*project_id),
                                         jobs::read_project_data(**project_data)));
}

Task<CommandResult> delete_project(const Invoke& call) {
  auto project_id = args::text(call, "projectId");
  if (!project_id) co_return std::unexpected(project_id.error());
  co_return answer(co_await jobs::remove(get_database_pool(), std::move(*project_id)));
}

Task<CommandResult> bulk_delete_projects(const Invoke& call) {
  auto project_ids = args::text_list(call, "projectIds");
  if (!project_ids) co_return std::unexpected(project_ids.error());
  co_return answer(co_await jobs::remove_many(get_database_pool(), std::move(*project_ids)));
}

Task<CommandResult> clear_all_projects(const Invoke&) {
  // Takes no arguments and removes every job.
  co_return answer(co_await jobs::remove_all(get_database_pool()));
}

}  // namespace vellora::commands
