#pragma once
// The whole life of the process: database first, then the application and its event loop.

#include <string>

namespace vellora {

// A fatal start-up error: the message on standard error, then exit status 101.
[[noreturn]] void stop_start_up(const std::string& message);

// Hands the command line to the framework (which reads only --automation) and calls run().
void program_entry(int argc, char** argv);

// Does not return: the process ends inside the framework's event loop, or with status 101
// after a fatal start-up error.
[[noreturn]] void run();

}  // namespace vellora
