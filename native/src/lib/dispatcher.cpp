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

enum class Kind { sync, async };

struct Entry {
  std::string_view name;
  Kind kind;
  Command run;
};

using namespace commands;

constexpr std::array<Entry, 29> kCommands{{
    {"get_projects", Kind::async, get_projects},
    {"create_project", Kind::async, create_project},
    {"update_project", Kind::async, update_project},
    {"delete_project", Kind::async, delete_project},
    {"bulk_delete_projects", Kind::async, bulk_delete_projects},
    {"clear_all_projects", Kind::async, clear_all_projects},
    {"get_clients", Kind::async, get_clients},
    {"create_client", Kind::async, create_client},
    {"update_client", Kind::async, update_client},
    {"delete_client", Kind::async, delete_client},
    {"cleanup_duplicate_clients", Kind::async, cleanup_duplicate_clients},
    {"open_file", Kind::async, open_file},
    {"open_url", Kind::async, open_url},
    {"launch_ordx_file", Kind::async, launch_ordx_file},
    {"browse_folder", Kind::sync, browse_folder},
    {"browse_job_folder", Kind::sync, browse_job_folder},
    {"browse_hub_link_file", Kind::sync, browse_hub_link_file},
    {"browse_hub_link_folder", Kind::sync, browse_hub_link_folder},
    {"check_folder_exists", Kind::sync, check_folder_exists},
    {"check_file_exists", Kind::sync, check_file_exists},
    {"check_path_exists", Kind::sync, check_path_exists},
    {"get_files_by_extension", Kind::async, get_files_by_extension},
    {"get_whitelisted_files", Kind::async, get_whitelisted_files},
    {"save_config", Kind::async, save_config},
    {"get_config", Kind::async, get_config},
    {"get_app_configuration", Kind::async, get_app_configuration},
    {"update_app_configuration", Kind::async, update_app_configuration},
    {"run_tests", Kind::async, run_tests},
    {"focus_window", Kind::async, focus_window},
}};

// Runs one command and answers its call. A command that stops with an exception (the fatal
// "Database not initialized", an allocation failure) rejects its own call with the reason
// instead of leaving the page waiting forever.
void answer(Command run, Invoke& call) {
  CommandResult result = [&]() -> CommandResult {
    try {
      return run(call);
    } catch (const std::exception& e) {
      return std::unexpected(std::string(e.what()));
    } catch (...) {
      return std::unexpected(std::string("The command stopped unexpectedly"));
    }
  }();
  call.reply.send(std::move(result));
}

}  // namespace

bool command_dispatcher(framework::Invoke& call) {
  for (const Entry& entry : kCommands) {
    if (entry.name != call.command) continue;
    if (entry.kind == Kind::sync) {
      answer(entry.run, call);
    } else {
      framework::runtime().spawn(
          [run = entry.run, call = std::move(call)]() mutable { answer(run, call); });
    }
    return true;
  }
  return false;
}

}  // namespace vellora
