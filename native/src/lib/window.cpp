/*
 * Gives focus to the main window, answering a confirmation text or why the window is missing or
 * refused focus.
 */
#include "lib/window.hpp"

namespace vellora::commands {

CommandResult focus_window(const Invoke& call) {
  auto window = call.app.get_window("main");
  if (!window) return std::unexpected("Main window not found");
  if (auto posted = window->set_focus(); !posted) {
    return std::unexpected("Failed to focus window: " + posted.error());
  }
  return Value("Window focused");
}

}  // namespace vellora::commands
