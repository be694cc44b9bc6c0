#include "lib/database.hpp"

#include <stdexcept>

namespace vellora {

std::expected<std::shared_ptr<sql::Pool>, std::string> init_database() {
  return std::unexpected("the database layer is not available yet");
}

void startup_database_block() {}

sql::Pool& get_database_pool() {
  throw std::runtime_error("Database not initialized");
}

}  // namespace vellora
