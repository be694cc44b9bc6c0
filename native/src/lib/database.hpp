#pragma once
// Opening the database at start-up, its schema and migrations, and the process-wide pool.

#include <expected>
#include <memory>
#include <string>

#include "sql/pool.hpp"

namespace vellora {

// Resolves and creates the data folder, opens the pool on vellora.db, creates and migrates the
// tables. An error is the SQL access layer's (or the file system's) description.
std::expected<std::shared_ptr<sql::Pool>, std::string> init_database();

// Fills database_pool, the process-wide holder that is filled once and never emptied; false
// when it is already filled (the pool given is then not kept).
bool set_database_pool(std::shared_ptr<sql::Pool> pool);

// The start-up step: fills database_pool or ends the process with status 101 and the message
// "Failed to initialize database: ..." / "Failed to set database connection: ...".
void startup_database_block();

// The pool in database_pool. Throws std::runtime_error("Database not initialized") while the
// holder is empty; a command task turns that into its rejection.
sql::Pool& get_database_pool();

}  // namespace vellora
