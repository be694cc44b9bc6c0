#pragma once
// Opening the database at start-up, its schema and migrations, and the process-wide pool.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "base/task.hpp"
#include "sql/pool.hpp"

namespace vellora {

// Where the program keeps its files when the local application-data folder cannot be
// resolved: ./vellora_data, below the current folder.
std::filesystem::path local_data_fallback();

// Resolves and creates the data folder, opens the pool on vellora.db, creates and migrates the
// tables. An error is the SQL access layer's (or the file system's) description.
Task<std::expected<std::shared_ptr<sql::Pool>, std::string>> init_database();

// Fills database_pool, the process-wide holder that is filled once and never emptied; false
// when it is already filled (the pool given is then not kept).
bool set_database_pool(std::shared_ptr<sql::Pool> pool);

// The pool in database_pool. Throws std::runtime_error("Database not initialized") while the
// holder is empty; a command task turns that into its rejection.
sql::Pool& get_database_pool();

}  // namespace vellora
