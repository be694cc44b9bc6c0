// The command channel: the page posts {"cmd": NAME, "args": VALUE} to the "ipc" handler and
// always gets back the JSON text {"ok":true,"value":V} or {"ok":false,"error":TEXT}.

#include <memory>
#include <string>
#include <string_view>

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
    const std::string json =
        outcome ? R"({"ok":true,"value":)" + outcome->text() + "}"
                : R"({"ok":false,"error":)" + JsonText(Value(outcome.error())).text() + "}";
    // With its length: the engine then skips measuring a text that may be megabytes long.
    Unique<GBytes, g_bytes_unref> bytes(g_bytes_new_static(json.data(), json.size()));
    auto value = Ref<JSCValue>::adopt(jsc_value_new_string_from_bytes(context_.get(), bytes.get()));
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

}  // namespace

void deliver_message(WebWindow& window, JSCValue* message, WebKitScriptMessageReply* raw_reply) {
  Reply reply = reply_for(raw_reply, jsc_value_get_context(message));
  Application::State& app = window.app;

  // The whole text with its length: a NUL inside it must not cut the message short.
  std::string_view text;
  Unique<GBytes, g_bytes_unref> bytes;
  if (jsc_value_is_string(message)) {
    bytes.reset(jsc_value_to_string_as_bytes(message));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    text = std::string_view(data ? data : "", size);
  }
  auto request = read_request(text);
  if (!request) {
    reply.reject(request.error());
    return;
  }
  const std::string& name = request->command;
  nlohmann::json& args = request->args;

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
