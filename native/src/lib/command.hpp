#pragma once
// What every command looks like to the dispatcher: it reads its own arguments from the call
// (lib/args.hpp) and answers a value or a plain error text.

#include <expected>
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

// A domain function's outcome as the command's answer: the value as JSON, or the refusal text.
template <class T>
CommandResult answer(std::expected<T, std::string> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return Value(std::move(*done));
}

// An absent text reaches the page as null.
inline Value optional_value(std::optional<std::string> text) {
  return text ? Value(std::move(*text)) : Value(nullptr);
}

}  // namespace vellora
