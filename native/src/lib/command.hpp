#pragma once
// What every command looks like to the dispatcher: it reads its own arguments from the call
// (lib/args.hpp) and answers a value or a plain error text.

#include "framework/invoke.hpp"

namespace vellora {

using framework::Invoke;
using framework::Value;
using CommandResult = framework::Outcome;
using Command = CommandResult (*)(const Invoke&);

}  // namespace vellora
