// The job list as the page asks for it (command to JSON text) over 10,000 jobs, beside the
// same query run straight on SQLite and through the pool, on the same file in the same run.

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "framework/invoke.hpp"
#include "lib/database.hpp"
#include "lib/jobs.hpp"

namespace {

constexpr int kJobs = 10000;
constexpr const char* kQuery = "SELECT * FROM projects ORDER BY created_date DESC";

struct Fixture {
  std::filesystem::path data_home;
  std::filesystem::path file;

  Fixture() {
    char folder[] = "/tmp/vellora-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("cannot make a temp folder");
    data_home = folder;
    setenv("XDG_DATA_HOME", folder, 1);
    auto pool = vellora::wait(vellora::init_database());
    if (!pool) throw std::runtime_error(pool.error());
    vellora::set_database_pool(*pool);
    file = data_home / "Vellora" / "vellora.db";
    fill();
  }
  ~Fixture() { std::filesystem::remove_all(data_home); }

  // Jobs shaped like real ones: every text filled, links as JSON text, many creation dates.
  void fill() const {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO projects (id, cvj_filename, job_name, job_ticket, client_name, "
                       "assigned_user, status, priority, start_date, due_date, production_date, "
                       "install_date, job_tags, notes, description, job_folder, vl_hub_links, "
                       "created_date) VALUES (printf('%08d-0000-4000-8000-000000000000', ?1), "
                       "'Kitchen_' || ?1 || '.cvj', 'Kitchen remodel ' || ?1, 'T-' || ?1, "
                       "'Client ' || (?1 % 300), 'sam', 'In Progress', 'High', '2024-03-01', "
                       "'2024-03-15', '2024-03-08', '2024-03-13', 'kitchen,oak,rush', "
                       "'Call before delivery; side door.', "
                       "'Full remodel with island, pantry and new \"shaker\" fronts.', "
                       "'/home/sam/Jobs/Kitchen ' || ?1, "
                       "'[{\"label\":\"Order\",\"url\":\"https://example.com/o/' || ?1 || '\"}]', "
                       "date('2020-01-01', '+' || (?1 % 1500) || ' days'))",
                       -1, &insert, nullptr);
    for (int i = 0; i < kJobs; ++i) {
      sqlite3_bind_int(insert, 1, i);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// The floor: SQLite alone, each column's text read once.
void BareSelect(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(fixture().file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, kQuery, -1, &statement, nullptr);
  for (auto _ : state) {
    std::size_t bytes = 0;
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
      }
      ++rows;
    }
    sqlite3_reset(statement);
    if (rows != kJobs) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}
BENCHMARK(BareSelect)->Unit(benchmark::kMillisecond);

// The same query through the pool: rows copied out, read by name later.
void PoolFetchAll(benchmark::State& state) {
  (void)fixture();
  auto& pool = vellora::get_database_pool();
  for (auto _ : state) {
    auto rows = vellora::wait(pool.fetch_all(kQuery));
    if (!rows || rows->size() != kJobs) state.SkipWithError("the query failed");
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(PoolFetchAll)->Unit(benchmark::kMillisecond);

// What the page waits for: the command's answer written as the JSON text that goes back.
void GetProjectsCommandToJson(benchmark::State& state) {
  (void)fixture();
  vellora::framework::Invoke call{"get_projects", nlohmann::json::object(), {}, {}};
  std::size_t length = 0;
  for (auto _ : state) {
    auto answer = vellora::wait(vellora::commands::get_projects(call));
    if (!answer) {
      state.SkipWithError(answer.error().c_str());
      break;
    }
    length = answer->text().size();
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
  state.counters["json_bytes"] = static_cast<double>(length);
}
BENCHMARK(GetProjectsCommandToJson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
