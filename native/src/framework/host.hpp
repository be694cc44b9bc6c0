#pragma once
// The framework's inside: the application state, the windows with their web views, the page
// scheme, the command channel and the built-in plugins. Everything here runs on the main thread
// unless it says otherwise.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "base/glib.hpp"
#include "framework/app_handle.hpp"
#include "framework/application.hpp"
#include "framework/policy.hpp"

namespace vellora::framework {

struct WebWindow;

// The windows by label. Which labels are open may be asked from any thread; the windows
// themselves are touched only on the main thread.
class WindowRegistry final : public WindowDirectory,
                             public std::enable_shared_from_this<WindowRegistry> {
 public:
  bool has_window(std::string_view label) const override;
  std::expected<void, std::string> request_focus(std::string_view label) override;

  void add(std::unique_ptr<WebWindow> window);
  // Forgets the window (which is being destroyed); true when it was the last one.
  bool remove(std::string_view label);
  WebWindow* find(std::string_view label) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;
};

struct Application::State {
  ApplicationContext context;
  std::vector<std::unique_ptr<Plugin>> plugins;
  CommandHandler handler;
  SetupStep setup;
  bool automation = false;
  std::string origin;  // "SCHEME://localhost", where every page of the application lives
  Ref<WebKitWebContext> web_context;
  std::shared_ptr<WindowRegistry> windows = std::make_shared<WindowRegistry>();
  std::vector<SignalConnection> connections;

  Plugin* plugin(std::string_view name) const;
};

struct WebWindow {
  Application::State& app;
  std::string label;
  GtkWindow* window = nullptr;    // a toplevel: GTK holds it until it is destroyed
  WebKitWebView* view = nullptr;  // owned by the window
  std::vector<SignalConnection> connections;
};

// Creates the window and its web view from the settings and loads its page.
std::expected<void, std::string> open_window(Application::State& app, const WindowConfig& config);

// Serves the application's pages from the asset provider under app.origin.
void register_page_scheme(Application::State& app);

// Saves every download of the web context into the user's download folder.
void save_downloads(Application::State& app);

// Answers one message of a window's "ipc" handler.
void deliver_message(WebWindow& window, JSCValue* message, WebKitScriptMessageReply* reply);

// The framework's own command groups that it answers itself (app, window).
std::vector<std::unique_ptr<Plugin>> core_plugins();

}  // namespace vellora::framework
