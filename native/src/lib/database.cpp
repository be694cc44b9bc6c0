#include "lib/database.hpp"

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "framework/runtime.hpp"
#include "platform/known_folders.hpp"

namespace vellora {
namespace {

// SQLite keeps these texts, from the table's name on, as the tables' stored definitions, so
// their layout is part of the schema.
constexpr std::string_view kCreateProjects = R"sql(
        CREATE TABLE IF NOT EXISTS projects (
            id TEXT PRIMARY KEY,
            cvj_filename TEXT NOT NULL,
            job_name TEXT NOT NULL,
            job_ticket TEXT,
            clientId TEXT,
            client_name TEXT NOT NULL,
            assigned_user TEXT,
            status TEXT NOT NULL DEFAULT 'Not Started',
            priority TEXT NOT NULL DEFAULT 'Medium',
            start_date TEXT,
            due_date TEXT,
            production_date TEXT,
            install_date TEXT,
            job_tags TEXT,
            notes TEXT,
            description TEXT,
            job_folder TEXT,
            created_date TEXT NOT NULL,
            FOREIGN KEY (clientId) REFERENCES clients (id)
        )
        )sql";

// Columns that older databases lack, in the order they were introduced. On a table that has a
// column already its statement fails, which is expected and ignored.
constexpr std::string_view kAddedColumns[] = {
    "ALTER TABLE projects ADD COLUMN job_folder TEXT",
    "ALTER TABLE projects ADD COLUMN start_date TEXT",
    "ALTER TABLE projects ADD COLUMN vl_hub_links TEXT",
    "ALTER TABLE projects ADD COLUMN description TEXT",
};

constexpr std::string_view kCreateClients = R"sql(
        CREATE TABLE IF NOT EXISTS clients (
            id TEXT PRIMARY KEY,
            full_name TEXT NOT NULL,
            email TEXT,
            phone TEXT,
            mobile TEXT,
            fax TEXT,
            mailing_street TEXT,
            mailing_city TEXT,
            mailing_state TEXT,
            mailing_zip TEXT,
            description TEXT,
            created_date TEXT NOT NULL
        )
        )sql";

constexpr std::string_view kCreateConfig = R"sql(
        CREATE TABLE IF NOT EXISTS config (
            key TEXT PRIMARY KEY,
            value TEXT
        )
        )sql";

// Filled once; the pool it points to is never released, because command tasks may still be
// using it while the process ends.
std::atomic<sql::Pool*> database_pool{nullptr};
std::atomic<std::shared_ptr<sql::Pool>*> database_pool_owner{nullptr};

// Statements finish on the pool's connection threads; the commands that awaited them go on on
// the runtime's workers, so that a connection thread only ever runs statements.
void resume_on_runtime(std::coroutine_handle<> coroutine) {
  framework::runtime().spawn([coroutine] { coroutine.resume(); });
}

}  // namespace

std::filesystem::path local_data_fallback() {
  return "./vellora_data";
}

Task<std::expected<std::shared_ptr<sql::Pool>, std::string>> init_database() {
  const auto local = platform::local_app_data_dir();
  const std::filesystem::path folder = local ? *local / "Vellora" : local_data_fallback();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    co_return std::unexpected("cannot create the data folder " + folder.string() + ": " +
                              error.message());
  }
  const std::string file = folder.string() + "/vellora.db";
  sql::PoolOptions options;
  options.resume = resume_on_runtime;
  auto opened = sql::Pool::open("sqlite:" + file + "?mode=rwc", std::move(options));
  if (!opened) co_return std::unexpected(opened.error());
  sql::Pool& pool = **opened;

  if (auto done = co_await pool.execute(kCreateProjects); !done) {
    co_return std::unexpected(done.error());
  }
  for (std::string_view statement : kAddedColumns) {
    (void)co_await pool.execute(statement);
  }
  if (auto done = co_await pool.execute(kCreateClients); !done) {
    co_return std::unexpected(done.error());
  }
  if (auto done = co_await pool.execute(kCreateConfig); !done) {
    co_return std::unexpected(done.error());
  }
  co_return std::move(*opened);
}

bool set_database_pool(std::shared_ptr<sql::Pool> pool) {
  auto* owner = new std::shared_ptr<sql::Pool>(std::move(pool));
  std::shared_ptr<sql::Pool>* no_owner = nullptr;
  if (!database_pool_owner.compare_exchange_strong(no_owner, owner)) {
    delete owner;
    return false;
  }
  database_pool.store(owner->get(), std::memory_order_release);
  return true;
}

sql::Pool& get_database_pool() {
  sql::Pool* pool = database_pool.load(std::memory_order_acquire);
  if (pool == nullptr) throw std::runtime_error("Database not initialized");
  return *pool;
}

}  // namespace vellora
