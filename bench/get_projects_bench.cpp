// The job list as the page asks for it (command to JSON text) over 10,000 jobs, beside the
// same query run straight on SQLite and through the pool, on the same file in the same run.
// Each runs 9 times; after the usual table (mean, median, standard deviation of the 9) comes
// each one's median with its range and its ratio to the bare SELECT.
//
//   scripts/build && build/bench/get_projects_bench [--benchmark_repetitions=N]

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// The usual console table, with only the statistics when the runs are repeated, then each
// benchmark's median with its range and its ratio to the bare SELECT.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        times_for(run.run_name.function_name)
            .push_back(run.real_accumulated_time * 1e3 / static_cast<double>(run.iterations));
      }
      if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  void Finalize() override {
    std::optional<double> floor;
    for (auto& [name, times] : times_) {
      std::sort(times.begin(), times.end());
      if (name == "BareSelect") floor = median(times);
    }
    std::ostream& out = GetOutputStream();
    out << "\nper call: median (range) over the runs" << (floor ? ", ratio to the bare SELECT" : "")
        << '\n';
    for (const auto& [name, times] : times_) {
      char line[160];
      std::snprintf(line, sizeof line, "  %-26s %7.1f ms (%.1f–%.1f), n = %zu", name.c_str(),
                    median(times), times.front(), times.back(), times.size());
      out << line;
      if (floor) {
        std::snprintf(line, sizeof line, "   %.2f ×", median(times) / *floor);
        out << line;
      }
      out << '\n';
    }
  }

 private:
  static double median(const std::vector<double>& sorted) {
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }

  std::vector<double>& times_for(const std::string& name) {
    for (auto& [known, times] : times_) {
      if (known == name) return times;
    }
    return times_.emplace_back(name, std::vector<double>{}).second;
  }

  std::vector<std::pair<std::string, std::vector<double>>> times_;  // in the order they ran
};

}  // namespace

int main(int argc, char** argv) {
  // Nine runs unless the command line says otherwise (a later flag wins).
  std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=9")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
