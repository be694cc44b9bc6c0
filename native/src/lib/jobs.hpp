#pragma once
// The job record and the work on the projects table, then the six job commands over it.

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/task.hpp"
#include "lib/command.hpp"
#include "sql/pool.hpp"

namespace vellora::jobs {

// A field of the job record: its JSON key, which is also its column. A text field reads NULL
// as the empty text; an optional one as null. The sixteen editable fields are the ones that
// creating and updating a job write, in this order; `fallback` is what such a field gets when
// projectData does not hold a string for it (no value: NULL).
struct Field {
  std::string_view name;
  bool optional = false;
  bool editable = true;
  std::optional<std::string_view> fallback;
};

inline constexpr std::string_view kEmpty = "";

// The record's fields in declaration order, the order of the JSON keys.
inline constexpr std::array<Field, 19> kProjectFields{{
    {"id", false, false, std::nullopt},
    {"cvj_filename", false, true, kEmpty},
    {"job_name", false, true, kEmpty},
    {"job_ticket", false, true, kEmpty},
    {"clientId", true, false, std::nullopt},
    {"client_name", false, true, kEmpty},
    {"assigned_user", false, true, kEmpty},
    {"status", false, true, "Not Started"},
    {"priority", false, true, "Medium"},
    {"start_date", true, true, std::nullopt},
    {"due_date", true, true, std::nullopt},
    {"production_date", true, true, std::nullopt},
    {"install_date", true, true, std::nullopt},
    {"job_tags", false, true, kEmpty},
    {"notes", false, true, kEmpty},
    {"description", true, true, std::nullopt},
    {"job_folder", true, true, std::nullopt},
    // JSON text of a HubLink array, kept and answered exactly as the page wrote it.
    {"vl_hub_links", true, true, std::nullopt},
    {"created_date", false, false, std::nullopt},
}};

// One row of the projects table, read in place: each field's text, or no value for NULL, in
// the order of kProjectFields. Lives as long as the row it was read from.
struct Project {
  std::array<std::optional<std::string_view>, kProjectFields.size()> fields;
};

// One entry of the array that the page keeps as text in vl_hub_links. The process stores that
// text as it came and never reads the links themselves.
struct HubLink {
  std::string label;
  std::string url;
};

// The sixteen editable values in binding order.
using ProjectData = std::vector<sql::Param>;

// Where each field's column is in the rows of one result.
using ProjectColumns = std::array<std::size_t, kProjectFields.size()>;
std::expected<ProjectColumns, std::string> project_columns(const sql::Row& row);
// Fails with the column's text when a cell is not readable as text.
std::expected<Project, std::string> read_project(const sql::Row& row,
                                                 const ProjectColumns& columns);
// Appends the record's JSON object: its 19 keys in declaration order, absent values as null.
void serialize_project(const Project& project, std::string& out);
// Each key whose value is a JSON string is taken unchanged; anything else (a missing key, any
// other type, a projectData that is not an object) gives that field's fallback.
ProjectData read_project_data(const nlohmann::json& project_data);

// The whole table, newest created_date first, as the JSON text of an array of records.
Task<std::expected<std::string, std::string>> list_json(sql::Pool& pool);
// Answers the new job's id.
Task<std::expected<std::string, std::string>> create(sql::Pool& pool, ProjectData data);
Task<std::expected<std::string, std::string>> update(sql::Pool& pool, std::string project_id,
                                                     ProjectData data);
Task<std::expected<std::string, std::string>> remove(sql::Pool& pool, std::string project_id);
Task<std::expected<std::string, std::string>> remove_many(sql::Pool& pool,
                                                          std::vector<std::string> project_ids);
Task<std::expected<std::string, std::string>> remove_all(sql::Pool& pool);

}  // namespace vellora::jobs

namespace vellora::commands {

Task<CommandResult> get_projects(const Invoke& call);
Task<CommandResult> create_project(const Invoke& call);
Task<CommandResult> update_project(const Invoke& call);
Task<CommandResult> delete_project(const Invoke& call);
Task<CommandResult> bulk_delete_projects(const Invoke& call);
Task<CommandResult> clear_all_projects(const Invoke& call);

}  // namespace vellora::commands
