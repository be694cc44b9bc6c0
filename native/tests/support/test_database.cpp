/*
 * Opens the test process's database on first use, in a temp data folder that lasts until the
 * process ends.
 */
#include "support/test_database.hpp"

#include <mutex>
#include <stdexcept>

#include "lib/database.hpp"
#include "support/support.hpp"

namespace vellora::testing {

sql::Pool& test_database() {
  static TempDir data_home;
  static std::once_flag filled;
  std::call_once(filled, [] {
    // XDG_DATA_HOME points at the temp folder only while init_database runs.
    ScopedEnv xdg("XDG_DATA_HOME", data_home.path().string());
    auto pool = wait(init_database());
    if (!pool) throw std::runtime_error("cannot open the test database: " + pool.error());
    if (!set_database_pool(*pool)) throw std::runtime_error("the database holder was filled");
  });
  return get_database_pool();
}

}  // namespace vellora::testing
