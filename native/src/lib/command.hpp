#pragma once
// What every command looks like to the dispatcher: it reads its own arguments from the call
// (lib/args.hpp) and answers a value or a plain error text.

#include <optional>
#include <string>
#include <utility>

#include "base/task.hpp"
#include "framework/invoke.hpp"

namespace vellora {

using framework::Invoke;
using framework::Value;
using CommandResult = framework::Outcome;
// A command that runs to its end on the thread it is given.
using Command = CommandResult (*)(const Invoke&);
// A command that awaits database statements, leaving its thread free meanwhile.
using AwaitingCommand = Task<CommandResult> (*)(const Invoke&);

// An absent text reaches the page as null.
inline Value optional_value(std::optional<std::string> text) {
  return text ? Value(std::move(*text)) : Value(nullptr);
}

}  // namespace vellora
