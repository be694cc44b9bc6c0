#pragma once
// The built-in application context: Vellora's identity, its one window, icons, embedded front
// end and permission tables, fixed at build time.

#include <expected>
#include <string>

#include "framework/context.hpp"

namespace vellora {

// Builds the whole context afresh. Fails only if one of the built-in texts it parses (the
// development address, the version, a window pattern) is malformed.
std::expected<framework::ApplicationContext, std::string> generated_context();

// The body of the start-up thread that builds the context: generated_context(), once.
std::expected<framework::ApplicationContext, std::string> build_context_closure();

}  // namespace vellora
