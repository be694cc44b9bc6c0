#include "lib/dispatcher.hpp"

#include <array>
#include <exception>
#include <string_view>

#include "framework/runtime.hpp"
#include "lib/app_config.hpp"
#include "lib/clients.hpp"
#include "lib/command.hpp"
#include "lib/files.hpp"
#include "lib/jobs.hpp"
#include "lib/pickers.hpp"
#include "lib/settings.hpp"
#include "lib/test_run.hpp"
#include "lib/window.hpp"

namespace vellora {
namespace {

// sync: run by the dispatcher on the thread that delivers the call; async: run on a worker;
// awaiting: started on a worker, which it leaves free while it waits for the database.
enum class Kind { sync, async, awaiting };

struct Entry {
  std::string_view name;
  Kind kind;
  Command run = nullptr;
  AwaitingCommand await = nullptr;
};

using namespace commands;

constexpr Entry sync(std::string_view name, Command run) {
  return {name, Kind::sync, run};
}
constexpr Entry async(std::string_view name, Command run) {
  return {name, Kind::async, run};
}
constexpr Entry awaiting(std::string_view name, AwaitingCommand run) {
  return {name, Kind::awaiting, nullptr, run};
}

constexpr std::array<Entry, 29> kCommands{{
    awaiting("get_projects", get_projects),
    awaiting("create_project", create_project),
    awaiting("update_project", update_project),
    awaiting("delete_project", delete_project),
    awaiting("bulk_delete_projects", bulk_delete_projects),
    awaiting("clear_all_projects", clear_all_projects),
    awaiting("get_clients", get_clients),
    awaiting("create_client", create_client),
    awaiting("update_client", update_client),
    awaiting("delete_client", delete_client),
    awaiting("cleanup_duplicate_clients", cleanup_duplicate_clients),
    async("open_file", open_file),
    async("open_url", open_url),
    async("launch_ordx_file", launch_ordx_file),
    sync("browse_folder", browse_folder),
    sync("browse_job_folder", browse_job_folder),
    sync("browse_hub_link_file", browse_hub_link_file),
    sync("browse_hub_link_folder", browse_hub_link_folder),
    sync("check_folder_exists", check_folder_exists),
    sync("check_file_exists", check_file_exists),
    sync("check_path_exists", check_path_exists),
    async("get_files_by_extension", get_files_by_extension),
    async("get_whitelisted_files", get_whitelisted_files),
    awaiting("save_config", save_config),
    awaiting("get_config", get_config),
    async("get_app_configuration", get_app_configuration),
    async("update_app_configuration", update_app_configuration),
    async("run_tests", run_tests),
    async("focus_window", focus_window),
}};

// A command that stops with an exception (the fatal "Database not initialized", an allocation
// failure) rejects its own call with the reason instead of leaving the page waiting forever.
CommandResult refusal_for(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return std::unexpected(std::string(e.what()));
  } catch (...) {
    return std::unexpected(std::string("The command stopped unexpectedly"));
  }
}

void run_and_answer(Command run, Invoke& call) {
  CommandResult result = std::unexpected(std::string());
  try {
    result = run(call);
  } catch (...) {
    result = refusal_for(std::current_exception());
  }
  call.reply.send(std::move(result));
}

// Owns the call until the command's last statement has answered, wherever that happens.
Detached answer_awaiting(AwaitingCommand run, Invoke call) {
  CommandResult result = std::unexpected(std::string());
  try {
    result = co_await run(call);
  } catch (...) {
    result = refusal_for(std::current_exception());
  }
  call.reply.send(std::move(result));
}

}  // namespace

bool command_dispatcher(framework::Invoke& call) {
  for (const Entry& entry : kCommands) {
    if (entry.name != call.command) continue;
    switch (entry.kind) {
      case Kind::sync:
        run_and_answer(entry.run, call);
        break;
      case Kind::async:
        framework::runtime().spawn(
            [run = entry.run, call = std::move(call)]() mutable { run_and_answer(run, call); });
        break;
      case Kind::awaiting:
        framework::runtime().spawn([run = entry.await, call = std::move(call)]() mutable {
          answer_awaiting(run, std::move(call));
        });
        break;
    }
    return true;
  }
  return false;
}

}  // namespace vellora
