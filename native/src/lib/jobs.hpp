#pragma once
// Job commands over the projects table, the job record they answer and the editable values
// they read from `projectData`.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/command.hpp"
#include "sql/pool.hpp"

namespace vellora::jobs {

// One row of the projects table, serialised with its keys in this order.
struct Project {
  std::string id;
  std::string cvj_filename;
  std::string job_name;
  std::string job_ticket;
  std::optional<std::string> clientId;
  std::string client_name;
  std::string assigned_user;
  std::string status;
  std::string priority;
  std::optional<std::string> start_date;
  std::optional<std::string> due_date;
  std::optional<std::string> production_date;
  std::optional<std::string> install_date;
  std::string job_tags;
  std::string notes;
  std::optional<std::string> description;
  std::optional<std::string> job_folder;
  // JSON text of a HubLink array, kept and answered exactly as the page wrote it.
  std::optional<std::string> vl_hub_links;
  std::string created_date;
};

// One entry of the array that the page keeps as text in vl_hub_links. The process stores that
// text as it came and never reads the links themselves.
struct HubLink {
  std::string label;
  std::string url;
};

// The sixteen values that creating and updating a job write, in the order they are bound.
struct ProjectData {
  std::string cvj_filename;
  std::string job_name;
  std::string job_ticket;
  std::string client_name;
  std::string assigned_user;
  std::string status = "Not Started";
  std::string priority = "Medium";
  std::optional<std::string> start_date;
  std::optional<std::string> due_date;
  std::optional<std::string> production_date;
  std::optional<std::string> install_date;
  std::string job_tags;
  std::string notes;
  std::optional<std::string> description;
  std::optional<std::string> job_folder;
  std::optional<std::string> vl_hub_links;
};

// Every column by its name; NULL reads as the empty text for text fields and as no value for
// optional ones. Fails with the column's text when a column is missing or not readable as text.
std::expected<Project, std::string> read_project(const sql::Row& row);
// The record's JSON object: its 19 keys in declaration order, absent values as null.
Value serialize_project(Project project);
// Each key whose value is a JSON string is taken unchanged; anything else (a missing key, any
// other type, a projectData that is not an object) gives that value's default.
ProjectData read_project_data(const nlohmann::json& project_data);

// Newest created_date first.
std::expected<std::vector<Project>, std::string> get_projects(sql::Pool& pool);
// Answers the new job's id.
std::expected<std::string, std::string> create_project(sql::Pool& pool, const ProjectData& data);
std::expected<std::string, std::string> update_project(sql::Pool& pool,
                                                       const std::string& project_id,
                                                       const ProjectData& data);
std::expected<std::string, std::string> delete_project(sql::Pool& pool,
                                                       const std::string& project_id);
std::expected<std::string, std::string> bulk_delete_projects(
    sql::Pool& pool, const std::vector<std::string>& project_ids);
std::expected<std::string, std::string> clear_all_projects(sql::Pool& pool);

}  // namespace vellora::jobs

namespace vellora::commands {

CommandResult get_projects(const Invoke& call);
CommandResult create_project(const Invoke& call);
CommandResult update_project(const Invoke& call);
CommandResult delete_project(const Invoke& call);
CommandResult bulk_delete_projects(const Invoke& call);
CommandResult clear_all_projects(const Invoke& call);

}  // namespace vellora::commands
