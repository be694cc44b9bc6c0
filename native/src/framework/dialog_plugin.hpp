#pragma once
// The native-dialog plugin ("plugin:dialog|..."): message and confirmation boxes for the page,
// whose script it replaces window.alert and window.confirm with, and the pickers of
// framework/dialog.hpp.

#include <memory>

#include "framework/permissions.hpp"
#include "framework/plugin.hpp"

namespace vellora::framework::dialog {

// The plugin with its defaults.
std::unique_ptr<Plugin> init();

// Its permission definitions: allow/deny for message, ask, confirm, open, save; all five in
// the default set.
permissions::Manifest manifest();

}  // namespace vellora::framework::dialog
