/*
 * Builds and runs the framework's Application. Builder gathers plugins, a command handler, a
 * set-up step, a profile fallback and the automation switch, and build() moves them into one
 * heap-allocated State once GTK is up. That State's address is handed to GLib signal handlers as
 * user data, so it must not move, and Application keeps it only through a unique_ptr. run() opens
 * the windows marked create, runs the set-up step and then the GTK loop, and ends the process from
 * there.
 */
#include "framework/application.hpp"

#include <cstdlib>
#include <string_view>

#include "framework/host.hpp"
#include "platform/known_folders.hpp"

namespace vellora::framework {
namespace {

// The session's "create-web-view": WebKitWebDriver drives the window that is already open.
WebKitWebView* on_automation_web_view(WebKitAutomationSession*, gpointer data) {
  // Answers the view of the first configured window that is open, in config order, and null when
  // none is.
  auto* app = static_cast<Application::State*>(data);
  for (const WindowConfig& config : app->context.config.windows) {
    if (WebWindow* window = app->windows->find(config.label)) return window->view;
  }
  return nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<Application::State*>(data);
  // Kept in connections, so the handler stays connected exactly as long as the State that it is
  // given as data.
  app->connections.emplace_back(session, "create-web-view", G_CALLBACK(on_automation_web_view),
                                app);
}

}  // namespace

Plugin* Application::State::plugin(std::string_view name) const {
  for (const auto& plugin : plugins) {
    if (plugin->name() == name) return plugin.get();
  }
  return nullptr;
}

Builder::Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder::~Builder() = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

Builder& Builder::local_data_fallback(std::filesystem::path folder) {
  local_data_fallback_ = std::move(folder);
  return *this;
}

Builder& Builder::automation(bool allowed) {
  automation_ = allowed;
  return *this;
}

std::expected<Application, std::string> Builder::build(ApplicationContext context) && {
  // Nothing else is built when GTK cannot start, since the web context and windows need it.
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(std::string("cannot open the display"));
  }
  auto app = std::make_unique<Application::State>();
  app->context = std::move(context);
  // Core plugins come first, so State::plugin finds a core plugin before an added one of the same
  // name.
  app->plugins = core_plugins();
  for (auto& plugin : plugins_) app->plugins.push_back(std::move(plugin));
  app->handler = std::move(handler_);
  app->setup = std::move(setup_);
  app->automation = automation_;
  app->origin = app->context.package_info.package_name + "://localhost";

  // The profile lives under the identifier so that what the page stores survives a restart.
  auto local = platform::local_app_data_dir();
  // The fallback is used only when the platform folder is unknown, and with neither the build
  // fails.
  if (!local) local = local_data_fallback_;
  if (!local) return std::unexpected(std::string("the local application-data folder is unknown"));
  // One folder, local/identifier, serves as both data and cache directory.
  const std::string profile = (*local / app->context.config.identifier).string();
  auto data = Ref<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", profile.c_str(), "base-cache-directory", profile.c_str(), nullptr));
  app->web_context = Ref<WebKitWebContext>::adopt(WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(), nullptr)));

  register_page_scheme(*app);
  save_downloads(*app);
  if (app->automation) {
    webkit_web_context_set_automation_allowed(app->web_context.get(), TRUE);
    // app.get() stays valid after the return, because moving the unique_ptr into Application does
    // not move the State.
    app->connections.emplace_back(app->web_context.get(), "automation-started",
                                  G_CALLBACK(on_automation_started), app.get());
  }
  return Application(std::move(app));
}

Application::Application(std::unique_ptr<State> state) : state_(std::move(state)) {}
Application::Application(Application&&) noexcept = default;
Application::~Application() = default;

std::string Application::run(std::function<void(RunEvent)> on_event) {
  for (const WindowConfig& config : state_->context.config.windows) {
    if (!config.create) continue;
    // The first window that fails stops the run and its error is returned, while windows already
    // opened stay open.
    if (auto opened = open_window(*state_, config); !opened) {
      return "failed to set up the application: " + opened.error();
    }
  }
  if (state_->setup) {
    // Set-up runs after the windows open, so that get_window can find them.
    if (auto done = state_->setup(AppHandle(state_->windows)); !done) {
      return "failed to set up the application: " + done.error();
    }
  }
  if (on_event) on_event(RunEvent::ready);
  gtk_main();
  if (on_event) on_event(RunEvent::exit);
  // Nothing is torn down: commands still running and the web engine's helpers end with us.
  std::_Exit(0);
}

}  // namespace vellora::framework
