#pragma once
// A command's answer that fails the test readably, instead of crashing, when a test reads the
// value of a refusal or the refusal of a value.

#include <gtest/gtest.h>

#include "lib/command.hpp"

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

}  // namespace vellora::testing
