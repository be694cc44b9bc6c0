#include "framework/dialog_plugin.hpp"

#include <string>

namespace vellora::framework::dialog {
namespace {

// alert() returns at once and does not wait for the box; confirm() returns a promise of the
// answer, since the page cannot be held while the native box is open.
constexpr const char* kPageScript = R"js((() => {
  const post = (cmd, message) =>
    window.webkit.messageHandlers.ipc.postMessage(
      JSON.stringify({ cmd, args: { message: message === undefined ? '' : String(message) } }));
  window.alert = (message) => {
    post('plugin:dialog|message', message);
  };
  window.confirm = (message) =>
    post('plugin:dialog|confirm', message).then(
      (reply) => {
        const answer = JSON.parse(reply);
        return answer.ok === true && answer.value === true;
      },
      () => false);
})();
)js";

// One open box; freed when the box is destroyed, which answers the call if the box went away
// without a response (its window closed).
struct OpenBox {
  Reply reply;
  bool confirm;
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* box = static_cast<OpenBox*>(data);
  if (box->confirm) {
    box->reply.resolve(response == GTK_RESPONSE_OK);
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget* dialog, gpointer data) {
  auto* box = static_cast<OpenBox*>(data);
  if (box->confirm) box->reply.resolve(false);
  g_signal_handlers_disconnect_by_data(dialog, box);
  delete box;
}

class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
  std::string page_script() const override { return kPageScript; }

  bool handle(PluginCall& call) override {
    const bool confirm = call.command == "confirm";
    if (!confirm && call.command != "message") return false;
    const auto message = call.args.is_object() ? call.args.find("message") : call.args.end();
    if (!call.args.is_object() || message == call.args.end() || !message->is_string()) {
      call.reply.reject("plugin:dialog|" + std::string(call.command) +
                        " needs the text to show as `message`");
      return true;
    }
    // Shown without a nested loop: the main loop keeps running and the answer comes with
    // "response".
    GtkWidget* dialog = gtk_message_dialog_new(
        call.window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
        confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
        message->get<std::string>().c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), call.context.package_info.name.c_str());
    if (confirm) gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    auto* box = new OpenBox{call.reply, confirm};
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), box);
    g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), box);
    gtk_widget_show(dialog);
    if (!confirm) call.reply.resolve(nullptr);
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> init() {
  return std::make_unique<DialogPlugin>();
}

permissions::Manifest manifest() {
  const std::vector<std::string> commands = {"message", "ask", "confirm", "open", "save"};
  return permissions::manifest_for("dialog", commands, commands);
}

}  // namespace vellora::framework::dialog
