/*
 * Runs the process from its arguments to its exit. The database is opened and its pool installed
 * first. The framework builder then gets the dialog plugin and the command dispatcher, the
 * application context is built on its own thread with a large stack, and the application is built
 * and run. Every fatal path goes through stop_start_up, which prints the message and exits with
 * 101, and so does the end of the event loop.
 */
#include "lib/startup.hpp"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <expected>
#include <iostream>
#include <optional>
#include <string_view>

#include "framework/application.hpp"
#include "framework/dialog_plugin.hpp"
#include "framework/runtime.hpp"
#include "lib/context.hpp"
#include "lib/database.hpp"
#include "lib/dispatcher.hpp"

namespace vellora {
namespace {

// 8 × 1024 × 1024 = 8,388,608 bytes.
constexpr std::size_t kContextStack = 8 * 1024 * 1024;

using ContextResult = std::expected<framework::ApplicationContext, std::string>;

void* context_thread(void* slot) {
  // Writes into the optional that lives on the waiting caller's stack; the pthread_join that
  // follows makes the write visible there.
  static_cast<std::optional<ContextResult>*>(slot)->emplace(build_context_closure());
  return nullptr;
}

// Building the context is deep work for a young thread's stack, so it gets a large one.
ContextResult build_context_on_own_thread() {
  std::optional<ContextResult> result;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, kContextStack);
  pthread_t thread;
  // The thread is only created if the stack size was accepted, and the one error code carries
  // either failure into the message below.
  if (error == 0) error = pthread_create(&thread, &attributes, context_thread, &result);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    // stop_start_up never returns, so the join below only ever runs on a thread that was created.
    stop_start_up(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
  }
  // The result lives in this frame, so it is read only after the thread has finished.
  pthread_join(thread, nullptr);
  // An optional left empty means the thread finished without storing anything.
  if (!result) return std::unexpected(std::string("the context thread ended without a result"));
  return std::move(*result);
}

}  // namespace

Task<std::expected<void, std::string>> startup_database_block() {
  auto pool = co_await init_database();
  if (!pool) co_return std::unexpected("Failed to initialize database: " + pool.error());
  // The description is taken before the pool is moved away, so the failure message can still name
  // it.
  const std::string description = (*pool)->describe();
  if (!set_database_pool(std::move(*pool))) {
    co_return std::unexpected("Failed to set database connection: " + description);
  }
  co_return std::expected<void, std::string>();
}

void stop_start_up(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(101);
}

void program_entry(int argc, char** argv) {
  StartOptions options;
  for (int i = 1; i < argc; ++i) {
    // Any other argument is ignored, and repeating the flag changes nothing.
    if (std::string_view(argv[i]) == "--automation") options.automation = true;
  }
  run(options);
}

void run(StartOptions options) {
  // block_on runs the coroutine to its end on this thread, so the pool is in place before any
  // command can run.
  if (auto opened = framework::block_on(startup_database_block()); !opened) {
    stop_start_up(opened.error());
  }

  framework::Builder builder;
  builder.local_data_fallback(local_data_fallback())
      .automation(options.automation)
      .plugin(framework::dialog::init())
      .invoke_handler(command_dispatcher)
      .setup([](framework::AppHandle) -> std::expected<void, std::string> { return {}; });

  auto context = build_context_on_own_thread();
  if (!context) {
    // The detailed error goes out first, and stop_start_up then adds the general message.
    std::cerr << context.error() << '\n';
    stop_start_up("building the generated application context failed");
  }

  auto app = std::move(builder).build(std::move(*context));
  if (!app) stop_start_up("error while running the application: " + app.error());
  // Whatever text the event loop returns is printed, and the process exits with 101.
  stop_start_up(app->run([](framework::RunEvent) {}));
}

}  // namespace vellora
