#pragma once
// The database that command tests run against: the process's own pool holder, filled once per
// test process with a fresh database in a temp data folder, exactly as start-up fills it.

#include "sql/pool.hpp"

namespace vellora::testing {

// Fills the holder on first use and answers its pool (the one get_database_pool() answers).
sql::Pool& test_database();

}  // namespace vellora::testing
