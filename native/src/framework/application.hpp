#pragma once
// The application: built from plugins, one command handler, a set-up step and the
// ApplicationContext; running it opens the configured windows and hands the thread to the GTK
// main loop, inside which the process ends.

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_handle.hpp"
#include "framework/context.hpp"
#include "framework/invoke.hpp"
#include "framework/plugin.hpp"

namespace vellora::framework {

// Called for every command whose name has no plugin prefix, on the main thread. False: not the
// application's; the framework then answers "Command NAME not found".
using CommandHandler = std::function<bool(Invoke&)>;
using SetupStep = std::function<std::expected<void, std::string>(AppHandle)>;

enum class RunEvent { ready, exit };

class Application {
 public:
  Application(Application&&) noexcept;
  ~Application();

  // Opens the windows created at start, runs the set-up step, then the main loop; ends the
  // process with the loop's exit code (0) once the last window is closed. Returns only when a
  // window or the set-up step failed, with the message that says so.
  [[nodiscard]] std::string run(std::function<void(RunEvent)> on_event);

  struct State;

 private:
  friend class Builder;
  explicit Application(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

class Builder {
 public:
  Builder();
  Builder(Builder&&) noexcept;
  ~Builder();

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& invoke_handler(CommandHandler handler);
  Builder& setup(SetupStep step);
  // Where the web view's profile folder goes when the local application-data folder cannot be
  // resolved (it is then a child of this folder).
  Builder& local_data_fallback(std::filesystem::path folder);
  // Lets WebKitWebDriver drive the windows (the test seam); off by default.
  Builder& automation(bool allowed);

  // Initialises GTK and the web engine, registers the built-in plugins and prepares the web
  // context (profile, page scheme, downloads, automation).
  std::expected<Application, std::string> build(ApplicationContext context) &&;

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  SetupStep setup_;
  std::optional<std::filesystem::path> local_data_fallback_;
  bool automation_ = false;
};

}  // namespace vellora::framework
