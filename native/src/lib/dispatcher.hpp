#pragma once
// The application's command handler: matches a call's name exactly against the 29 commands and
// runs the command, on the delivering thread for the synchronous ones and as a task of the async
// runtime for the others.

#include "framework/invoke.hpp"

namespace vellora {

// True: the call is taken and will be answered exactly once. False: not one of ours; the call is
// left untouched and the framework answers "Command NAME not found".
bool command_dispatcher(framework::Invoke& call);

}  // namespace vellora
