#pragma once
// A plugin: a named command group ("plugin:NAME|COMMAND") that the framework calls after the
// permission check, and an optional script put into every page at document start.

#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "framework/context.hpp"
#include "framework/invoke.hpp"

namespace vellora::framework {

// One call of a plugin command, delivered on the main thread.
struct PluginCall {
  std::string_view command;  // without the "plugin:NAME|" prefix
  const nlohmann::json& args;
  Reply reply;
  GtkWindow* window;  // the calling window
  const ApplicationContext& context;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  virtual std::string page_script() const { return {}; }
  // False when the plugin has no such command (the call is then answered by the framework);
  // true when it has taken the call, which it answers exactly once.
  virtual bool handle(PluginCall& call) = 0;
};

}  // namespace vellora::framework
