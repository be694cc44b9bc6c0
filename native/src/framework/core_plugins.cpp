// The framework's own command groups that this host answers. Every other command of the
// permission tables is refused by them or answered as not available.

#include "framework/host.hpp"
#include "framework/plugin.hpp"

namespace vellora::framework {
namespace {

// The version of this desktop web-view layer.
constexpr std::string_view kFrameworkVersion = "1.0.0";

class AppPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  bool handle(PluginCall& call) override {
    const ApplicationContext& context = call.context;
    if (call.command == "version") {
      call.reply.resolve(context.package_info.version.to_string());
    } else if (call.command == "name") {
      call.reply.resolve(context.package_info.name);
    } else if (call.command == "identifier") {
      call.reply.resolve(context.config.identifier);
    } else if (call.command == "framework_version") {
      call.reply.resolve(std::string(kFrameworkVersion));
    } else {
      return false;
    }
    return true;
  }
};

class WindowPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }
  bool handle(PluginCall& call) override {
    if (call.command != "title") return false;
    const char* title = gtk_window_get_title(call.window);
    call.reply.resolve(std::string(title ? title : ""));
    return true;
  }
};

}  // namespace

std::vector<std::unique_ptr<Plugin>> core_plugins() {
  std::vector<std::unique_ptr<Plugin>> out;
  out.push_back(std::make_unique<AppPlugin>());
  out.push_back(std::make_unique<WindowPlugin>());
  return out;
}

}  // namespace vellora::framework
