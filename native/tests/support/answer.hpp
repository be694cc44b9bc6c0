#pragma once
// A command's answer that fails the test readably, instead of crashing, when a test reads the
// value of a refusal or the refusal of a value.

#include <gtest/gtest.h>

#include "lib/command.hpp"
#include "support/support.hpp"

namespace vellora::testing {

// The value is read back from the JSON text that would reach the page.
struct Answer : CommandResult {
  Answer(CommandResult result) : CommandResult(std::move(result)) {}
  Value operator*() const {
    if (!has_value()) {
      ADD_FAILURE() << "refused: " << CommandResult::error();
      return Value();
    }
    return Value::parse(text());
  }
  // The answer's JSON text, exactly as the page receives it.
  std::string text() const {
    if (!has_value()) {
      ADD_FAILURE() << "refused: " << CommandResult::error();
      return {};
    }
    return CommandResult::operator*().text();
  }
  std::string error() const {
    if (has_value()) {
      ADD_FAILURE() << "answered: " << CommandResult::operator*().text();
      return {};
    }
    return CommandResult::error();
  }
};

// Runs the command to its end with a call of that name, as the dispatcher would, and answers
// what it answered.
inline Answer run(Command command, std::string name,
                  nlohmann::json args = nlohmann::json::object()) {
  auto call = make_call(std::move(name), std::move(args));
  return command(call.invoke);
}
inline Answer run(AwaitingCommand command, std::string name,
                  nlohmann::json args = nlohmann::json::object()) {
  auto call = make_call(std::move(name), std::move(args));
  return wait(command(call.invoke));
}

}  // namespace vellora::testing
