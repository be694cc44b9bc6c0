// The command channel: the page posts {"cmd": NAME, "args": VALUE} to the "ipc" handler and
// always gets back the JSON text {"ok":true,"value":V} or {"ok":false,"error":TEXT}.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <jsc/jsc.h>

#include "framework/host.hpp"
#include "framework/main_loop.hpp"
#include "framework/plugin.hpp"

namespace vellora::framework {
namespace {

constexpr std::string_view kShape = "expected {\"cmd\": NAME, \"args\": VALUE}";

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

std::string message_refusal(std::string_view what) {
  return "invalid IPC message: " + std::string(what);
}

// Builds the request as it is read and stops at the first thing the channel does not take:
// nesting deeper than any command needs (copying or answering such a value would overflow the
// stack) and an envelope that names a key twice (which one would count is a guess).
class GuardedReader {
 public:
  explicit GuardedReader(nlohmann::json& result) : dom_(result, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(nlohmann::json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(nlohmann::json::number_unsigned_t value) {
    return dom_.number_unsigned(value);
  }
  bool number_float(nlohmann::json::number_float_t value, const std::string& text) {
    return dom_.number_float(value, text);
  }
  bool string(std::string& value) { return dom_.string(value); }
  bool binary(nlohmann::json::binary_t& value) { return dom_.binary(value); }
  bool start_object(std::size_t size) { return deeper() && dom_.start_object(size); }
  bool key(std::string& name) {
    if (depth_ == 1 && !envelope_keys_.insert(name).second) {
      return refuse("the key \"" + name + "\" appears more than once");
    }
    return dom_.key(name);
  }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return deeper() && dom_.start_array(size); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return refuse(std::string(kShape));
  }

  const std::string& refusal() const { return refusal_; }

 private:
  bool deeper() {
    if (++depth_ <= kMaxMessageDepth) return true;
    return refuse("nested deeper than " + std::to_string(kMaxMessageDepth) + " levels");
  }
  bool refuse(std::string why) {
    if (refusal_.empty()) refusal_ = message_refusal(why);
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
  std::size_t depth_ = 0;
  std::set<std::string, std::less<>> envelope_keys_;
  std::string refusal_;
};

}  // namespace

std::optional<PluginCommand> parse_plugin_command(std::string_view name) {
  constexpr std::string_view prefix = "plugin:";
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = name.substr(prefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return PluginCommand{std::string(rest), ""};
  return PluginCommand{std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

std::expected<Request, std::string> read_request(std::string_view text) {
  // No JSON text holds a raw NUL, and the reader would take one for the end of the text.
  if (text.find('\0') != std::string_view::npos) return std::unexpected(message_refusal(kShape));
  nlohmann::json message;
  GuardedReader reader(message);
  nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
  if (!reader.refusal().empty()) return std::unexpected(reader.refusal());
  const auto name = message.is_object() ? message.find("cmd") : message.end();
  if (name == message.end() || !name->is_string()) return std::unexpected(message_refusal(kShape));
  Request request{std::move(name->get_ref<std::string&>()), nlohmann::json::object()};
  if (auto args = message.find("args"); args != message.end()) request.args = std::move(*args);
  return request;
}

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
