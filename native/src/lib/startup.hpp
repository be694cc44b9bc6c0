#pragma once
// The whole life of the process: database first, then the application and its event loop.

#include <expected>
#include <string>

#include "base/task.hpp"

namespace vellora {

// The database step: opens the database and fills database_pool; the refusal is the whole
// message that ends start-up ("Failed to initialize database: ...", "Failed to set database
// connection: ...").
Task<std::expected<void, std::string>> startup_database_block();

// A fatal start-up error: the message on standard error, then exit status 101.
[[noreturn]] void stop_start_up(const std::string& message);

struct StartOptions {
  // Lets WebKitWebDriver drive the window (the test seam, --automation on the command line).
  bool automation = false;
};

// Reads the one argument the program knows, --automation, and calls run().
void program_entry(int argc, char** argv);

// Does not return: the process ends inside the framework's event loop, or with status 101
// after a fatal start-up error.
[[noreturn]] void run(StartOptions options);

}  // namespace vellora
