#pragma once
// A command's answer that fails the test readably, instead of crashing, when a test reads the
// value of a refusal or the refusal of a value.

#include <gtest/gtest.h>

#include "lib/command.hpp"
#include "support/support.hpp"

namespace vellora::testing {

struct Answer : CommandResult {
  Answer(CommandResult result) : CommandResult(std::move(result)) {}
  Value operator*() const {
    if (!has_value()) {
      ADD_FAILURE() << "refused: " << CommandResult::error();
      return Value();
    }
    return CommandResult::operator*();
  }
  std::string error() const {
    if (has_value()) {
      ADD_FAILURE() << "answered: " << CommandResult::operator*().dump();
      return {};
    }
    return CommandResult::error();
  }
};

// Runs the command on the calling thread with a call of that name, as the dispatcher would.
inline Answer run(Command command, std::string name,
                  nlohmann::json args = nlohmann::json::object()) {
  auto call = make_call(std::move(name), std::move(args));
  return command(call.invoke);
}

}  // namespace vellora::testing
