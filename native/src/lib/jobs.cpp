#include "lib/jobs.hpp"

#include <utility>

#include "lib/args.hpp"
#include "lib/database.hpp"
#include "lib/ids.hpp"

namespace vellora::jobs {
namespace {

using Text = std::expected<std::string, std::string>;

constexpr std::string_view kSelectAll = "SELECT * FROM projects ORDER BY created_date DESC";
constexpr std::string_view kInsert =
    "INSERT INTO projects (id, cvj_filename, job_name, job_ticket, client_name, assigned_user, "
    "status, priority, start_date, due_date, production_date, install_date, job_tags, notes, "
    "description, job_folder, vl_hub_links, created_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?)";
constexpr std::string_view kUpdate =
    "UPDATE projects SET cvj_filename = ?, job_name = ?, job_ticket = ?, client_name = ?, "
    "assigned_user = ?, status = ?, priority = ?, start_date = ?, due_date = ?, "
    "production_date = ?, install_date = ?, job_tags = ?, notes = ?, description = ?, "
    "job_folder = ?, vl_hub_links = ? WHERE id = ?";
constexpr std::string_view kSelectId = "SELECT id FROM projects WHERE id = ?";
constexpr std::string_view kDelete = "DELETE FROM projects WHERE id = ?";
constexpr std::string_view kDeleteAll = "DELETE FROM projects";

// The sixteen values in binding order.
std::vector<sql::Param> bound(const ProjectData& data) {
  return {data.cvj_filename,  data.job_name,        data.job_ticket,   data.client_name,
          data.assigned_user, data.status,          data.priority,     data.start_date,
          data.due_date,      data.production_date, data.install_date, data.job_tags,
          data.notes,         data.description,     data.job_folder,   data.vl_hub_links};
}

// Empty when the job exists; otherwise the text that answers the command.
std::optional<std::string> missing(sql::Pool& pool, const std::string& project_id) {
  auto found = pool.fetch_optional(kSelectId, {project_id});
  if (!found) return "Failed to check project existence: " + found.error();
  if (!*found) return "Project with id " + project_id + " not found";
  return std::nullopt;
}

}  // namespace

std::expected<Project, std::string> read_project(const sql::Row& row) {
  Project project;
  std::string error;
  auto text = [&](std::string_view column, std::string& field) {
    if (!error.empty()) return;
    auto value = row.text(column);
    if (value) {
      field = std::move(*value);
    } else {
      error = value.error();
    }
  };
  auto optional = [&](std::string_view column, std::optional<std::string>& field) {
    if (!error.empty()) return;
    auto value = row.optional_text(column);
    if (value) {
      field = std::move(*value);
    } else {
      error = value.error();
    }
  };
  text("id", project.id);
  text("cvj_filename", project.cvj_filename);
  text("job_name", project.job_name);
  text("job_ticket", project.job_ticket);
  optional("clientId", project.clientId);
  text("client_name", project.client_name);
  text("assigned_user", project.assigned_user);
  text("status", project.status);
  text("priority", project.priority);
  optional("start_date", project.start_date);
  optional("due_date", project.due_date);
  optional("production_date", project.production_date);
  optional("install_date", project.install_date);
  text("job_tags", project.job_tags);
  text("notes", project.notes);
  optional("description", project.description);
  optional("job_folder", project.job_folder);
  optional("vl_hub_links", project.vl_hub_links);
  text("created_date", project.created_date);
  if (!error.empty()) return std::unexpected(error);
  return project;
}

Value serialize_project(Project project) {
  Value object = Value::object();
  object.get_ref<Value::object_t&>().reserve(19);
  object["id"] = std::move(project.id);
  object["cvj_filename"] = std::move(project.cvj_filename);
  object["job_name"] = std::move(project.job_name);
  object["job_ticket"] = std::move(project.job_ticket);
  object["clientId"] = optional_value(std::move(project.clientId));
  object["client_name"] = std::move(project.client_name);
  object["assigned_user"] = std::move(project.assigned_user);
  object["status"] = std::move(project.status);
  object["priority"] = std::move(project.priority);
  object["start_date"] = optional_value(std::move(project.start_date));
  object["due_date"] = optional_value(std::move(project.due_date));
  object["production_date"] = optional_value(std::move(project.production_date));
  object["install_date"] = optional_value(std::move(project.install_date));
  object["job_tags"] = std::move(project.job_tags);
  object["notes"] = std::move(project.notes);
  object["description"] = optional_value(std::move(project.description));
  object["job_folder"] = optional_value(std::move(project.job_folder));
  object["vl_hub_links"] = optional_value(std::move(project.vl_hub_links));
  object["created_date"] = std::move(project.created_date);
  return object;
}

ProjectData read_project_data(const nlohmann::json& project_data) {
  ProjectData data;
  if (!project_data.is_object()) return data;
  auto take = [&](const char* key, auto& field) {
    auto it = project_data.find(key);
    if (it != project_data.end() && it->is_string()) field = it->template get<std::string>();
  };
  take("cvj_filename", data.cvj_filename);
  take("job_name", data.job_name);
  take("job_ticket", data.job_ticket);
  take("client_name", data.client_name);
  take("assigned_user", data.assigned_user);
  take("status", data.status);
  take("priority", data.priority);
  take("start_date", data.start_date);
  take("due_date", data.due_date);
  take("production_date", data.production_date);
  take("install_date", data.install_date);
  take("job_tags", data.job_tags);
  take("notes", data.notes);
  take("description", data.description);
  take("job_folder", data.job_folder);
  take("vl_hub_links", data.vl_hub_links);
  return data;
}

std::expected<std::vector<Project>, std::string> get_projects(sql::Pool& pool) {
  auto rows = pool.fetch_all(kSelectAll);
  if (!rows) return std::unexpected("Failed to fetch projects: " + rows.error());
  std::vector<Project> projects;
  projects.reserve(rows->size());
  for (const sql::Row& row : *rows) {
    auto project = read_project(row);
    if (!project) return std::unexpected("Failed to fetch projects: " + project.error());
    projects.push_back(std::move(*project));
  }
  return projects;
}

Text create_project(sql::Pool& pool, const ProjectData& data) {
  std::string id = ids::new_uuid_v4();
  std::vector<sql::Param> values = bound(data);
  values.insert(values.begin(), id);
  values.push_back(ids::utc_date_today());
  if (auto done = pool.execute(kInsert, values); !done) {
    return std::unexpected("Failed to create project: " + done.error());
  }
  return id;
}

Text update_project(sql::Pool& pool, const std::string& project_id, const ProjectData& data) {
  if (auto refusal = missing(pool, project_id)) return std::unexpected(*refusal);
  std::vector<sql::Param> values = bound(data);
  values.push_back(project_id);
  if (auto done = pool.execute(kUpdate, values); !done) {
    return std::unexpected("Failed to update project: " + done.error());
  }
  return "Project " + project_id + " updated successfully";
}

Text delete_project(sql::Pool& pool, const std::string& project_id) {
  if (auto refusal = missing(pool, project_id)) return std::unexpected(*refusal);
  auto done = pool.execute(kDelete, {project_id});
  if (!done) return std::unexpected("Failed to delete project: " + done.error());
  if (done->rows_affected == 0) return std::unexpected(std::string("No project was deleted"));
  return "Project " + project_id + " deleted successfully";
}

Text bulk_delete_projects(sql::Pool& pool, const std::vector<std::string>& project_ids) {
  if (project_ids.empty()) {
    return std::unexpected(std::string("No projects specified for deletion"));
  }
  std::string statement = "DELETE FROM projects WHERE id IN (";
  for (std::size_t i = 0; i < project_ids.size(); ++i) statement += i == 0 ? "?" : ",?";
  statement += ")";
  auto done =
      pool.execute(statement, std::vector<sql::Param>(project_ids.begin(), project_ids.end()));
  if (!done) return std::unexpected("Failed to delete projects: " + done.error());
  if (done->rows_affected == 0) return std::unexpected(std::string("No projects were deleted"));
  return "Successfully deleted " + std::to_string(done->rows_affected) + " project" +
         (done->rows_affected == 1 ? "" : "s");
}

Text clear_all_projects(sql::Pool& pool) {
  auto done = pool.execute(kDeleteAll);
  if (!done) return std::unexpected("Failed to clear projects: " + done.error());
  return "Cleared " + std::to_string(done->rows_affected) + " projects from database";
}

}  // namespace vellora::jobs

namespace vellora::commands {
namespace {

CommandResult answer(std::expected<std::string, std::string> text) {
  if (!text) return std::unexpected(std::move(text.error()));
  return Value(std::move(*text));
}

}  // namespace

CommandResult get_projects(const Invoke&) {
  auto projects = jobs::get_projects(get_database_pool());
  if (!projects) return std::unexpected(std::move(projects.error()));
  Value list = Value::array();
  list.get_ref<Value::array_t&>().reserve(projects->size());
  for (jobs::Project& project : *projects)
    list.push_back(jobs::serialize_project(std::move(project)));
  return list;
}

CommandResult create_project(const Invoke& call) {
  auto project_data = args::value(call, "projectData");
  if (!project_data) return std::unexpected(project_data.error());
  return answer(jobs::create_project(get_database_pool(), jobs::read_project_data(*project_data)));
}

CommandResult update_project(const Invoke& call) {
  auto project_id = args::text(call, "projectId");
  if (!project_id) return std::unexpected(project_id.error());
  auto project_data = args::value(call, "projectData");
  if (!project_data) return std::unexpected(project_data.error());
  return answer(jobs::update_project(get_database_pool(), *project_id,
                                     jobs::read_project_data(*project_data)));
}

CommandResult delete_project(const Invoke& call) {
  auto project_id = args::text(call, "projectId");
  if (!project_id) return std::unexpected(project_id.error());
  return answer(jobs::delete_project(get_database_pool(), *project_id));
}

CommandResult bulk_delete_projects(const Invoke& call) {
  auto project_ids = args::text_list(call, "projectIds");
  if (!project_ids) return std::unexpected(project_ids.error());
  return answer(jobs::bulk_delete_projects(get_database_pool(), *project_ids));
}

CommandResult clear_all_projects(const Invoke&) {
  return answer(jobs::clear_all_projects(get_database_pool()));
}

}  // namespace vellora::commands
