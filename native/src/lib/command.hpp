#pragma once
// What every command looks like to the dispatcher: it reads its own arguments from the call
// (lib/args.hpp) and answers a value or a plain error text.

#include <optional>
#include <string>
#include <utility>

#include "framework/invoke.hpp"

namespace vellora {

using framework::Invoke;
using framework::Value;
using CommandResult = framework::Outcome;
using Command = CommandResult (*)(const Invoke&);

// An absent text reaches the page as null.
inline Value optional_value(std::optional<std::string> text) {
  return text ? Value(std::move(*text)) : Value(nullptr);
}

}  // namespace vellora
