// The command channel: the page posts {"cmd": NAME, "args": VALUE} to the "ipc" handler and
// always gets back the JSON text {"ok":true,"value":V} or {"ok":false,"error":TEXT}.

#include <memory>
#include <string>

#include <jsc/jsc.h>

#include "framework/host.hpp"
#include "framework/main_loop.hpp"
#include "framework/plugin.hpp"

namespace vellora::framework {
namespace {

// The page's side of one call. Touched only on the main thread; whoever holds it last there
// answers the page if nobody did, so a call never stays pending.
class PageReply {
 public:
  PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(Ref<JSCContext>::share(context)) {}
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;
  ~PageReply() { answer(std::unexpected(std::string("The command ended without an answer"))); }

  void answer(const Outcome& outcome) {
    if (answered_) return;
    answered_ = true;
    Value text = outcome ? Value{{"ok", true}, {"value", *outcome}}
                         : Value{{"ok", false}, {"error", outcome.error()}};
    const std::string json = text.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto value = Ref<JSCValue>::adopt(jsc_value_new_string(context_.get(), json.c_str()));
    webkit_script_message_reply_return_value(reply_.get(), value.get());
  }

 private:
  Unique<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
  Ref<JSCContext> context_;
  bool answered_ = false;
};

// A Reply whose answer may come from any thread and reaches the page on the main thread.
Reply reply_for(WebKitScriptMessageReply* reply, JSCContext* context) {
  std::shared_ptr<PageReply> page(new PageReply(reply, context),
                                  [](PageReply* last) { run_on_main([last] { delete last; }); });
  return Reply([page](Outcome outcome) {
    run_on_main([page, outcome = std::move(outcome)] { page->answer(outcome); });
  });
}

std::string parse_error(std::string_view what) {
  return "invalid IPC message: " + std::string(what);
}

}  // namespace

std::optional<PluginCommand> parse_plugin_command(std::string_view name) {
  constexpr std::string_view prefix = "plugin:";
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = name.substr(prefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return PluginCommand{std::string(rest), ""};
  return PluginCommand{std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

void deliver_message(WebWindow& window, JSCValue* message, WebKitScriptMessageReply* raw_reply) {
  Reply reply = reply_for(raw_reply, jsc_value_get_context(message));
  Application::State& app = window.app;

  nlohmann::json request;
  if (jsc_value_is_string(message)) {
    Unique<char, g_free> text(jsc_value_to_string(message));
    request = nlohmann::json::parse(text.get(), nullptr, false);
  }
  if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
    reply.reject(parse_error("expected {\"cmd\": NAME, \"args\": VALUE}"));
    return;
  }
  const std::string name = request["cmd"].get<std::string>();
  nlohmann::json args = request.contains("args") ? request["args"] : nlohmann::json::object();

  // The handler cannot tell which frame posted; the navigation lock keeps foreign pages out of
  // the view, and this keeps a foreign top page (should one get in) from calling anything.
  const char* page = webkit_web_view_get_uri(window.view);
  const bool local = is_app_page(app.origin, page ? page : "");
  if (!local) {
    reply.reject("Command " + name + " refused: the page is not the application's own");
    return;
  }

  if (auto plugin_command = parse_plugin_command(name)) {
    if (!app.context.permissions.allows(plugin_command->group, plugin_command->command,
                                        window.label, local)) {
      reply.reject(name + " not allowed on window \"" + window.label + "\"");
      return;
    }
    Plugin* plugin = app.plugin(plugin_command->group);
    PluginCall call{plugin_command->command, args, reply, window.window, app.context};
    if (plugin == nullptr || !plugin->handle(call)) {
      reply.reject(name + " is not available in this desktop host");
    }
    return;
  }

  Invoke call{name, std::move(args), AppHandle(app.windows), reply};
  if (!app.handler || !app.handler(call)) reply.reject("Command " + name + " not found");
}

}  // namespace vellora::framework
