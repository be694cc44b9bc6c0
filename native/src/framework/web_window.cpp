/*
 * Creates the GTK windows that each hold a WebKit view of the application and keeps them in a
 * registry keyed by label. open_window builds the content manager with the "ipc" channel and the
 * plugins' scripts, the view settings and the toplevel window. It connects the signal handlers
 * with the heap-held WebWindow as their data, loads the page and hands the WebWindow to the
 * registry. The handlers send navigation through navigation_verdict, pass channel messages to
 * deliver_message, and turn a page's close into destroying its window. A mutex guards the
 * registry's map, and focus requests are carried out on the main thread.
 */
#include <string>

#include "framework/host.hpp"
#include "framework/main_loop.hpp"

namespace vellora::framework {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  // Other kinds of decision are left to WebKit's own handling by returning FALSE.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  const auto* window = static_cast<const WebWindow*>(data);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A missing URI is treated as an empty string, which navigation_verdict answers with ignore.
  switch (navigation_verdict(window->app.origin, uri ? uri : "")) {
    case Navigation::allow:
      // Even an allowed page is not opened when it is asked for in a new window.
      if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
      } else {
        webkit_policy_decision_use(decision);
      }
      break;
    case Navigation::download:
      webkit_policy_decision_download(decision);
      break;
    case Navigation::ignore:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

// No page opens a second window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

// window.close() of the page, or WebKitWebDriver closing its browsing context.
void on_view_close(WebKitWebView*, gpointer data) {
  // Destroying the toplevel emits its "destroy" signal, so all cleanup goes through
  // on_window_destroy.
  gtk_widget_destroy(GTK_WIDGET(static_cast<WebWindow*>(data)->window));
}

void on_window_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<WebWindow*>(data);
  // The registry is reached through the application state because the removal below frees this
  // WebWindow. remove returns true once no window is left, and the main loop then ends.
  WindowRegistry& registry = *window->app.windows;
  // Frees the window's state and disconnects its handlers, this one included.
  if (registry.remove(window->label)) gtk_main_quit();
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  deliver_message(*static_cast<WebWindow*>(data), message, reply);
  // Returning TRUE takes the message; deliver_message answers it through reply.
  return TRUE;
}

void add_page_scripts(const Application::State& app, WebKitUserContentManager* content) {
  // Plugins are visited in order, and a plugin with an empty script adds nothing.
  for (const auto& plugin : app.plugins) {
    const std::string source = plugin->page_script();
    if (source.empty()) continue;
    Unique<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());
  }
}

Ref<WebKitSettings> view_settings(const WindowConfig& config) {
  auto settings = Ref<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_javascript(settings.get(), !config.javascript_disabled);
  // Developer extras are on only when the config sets devtools to true; unset means off.
  webkit_settings_set_enable_developer_extras(settings.get(), config.devtools.value_or(false));
  if (config.user_agent) webkit_settings_set_user_agent(settings.get(), config.user_agent->c_str());
  return settings;
}

void apply_window_settings(GtkWindow* window, const WindowConfig& config, const Icon& icon) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(config.size.width),
                              static_cast<int>(config.size.height));
  // Hints are set only when a minimum or maximum exists, and only the kinds present are flagged.
  GdkGeometry geometry{};
  int hints = 0;
  if (config.min_size) {
    geometry.min_width = static_cast<int>(config.min_size->width);
    geometry.min_height = static_cast<int>(config.min_size->height);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_size) {
    geometry.max_width = static_cast<int>(config.max_size->width);
    geometry.max_height = static_cast<int>(config.max_size->height);
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints != 0) {
    gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  }
  // A position needs both x and y. With only one of them, the window falls back to centering if
  // that is asked for.
  if (config.x && config.y) {
    gtk_window_move(window, static_cast<int>(*config.x), static_cast<int>(*config.y));
  } else if (config.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focus);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  // The buffer must be exactly width × height × 4 bytes, e.g. 4096 for a 32×32 icon; any other
  // size or a zero width leaves the window without an icon.
  if (icon.width != 0 && icon.rgba.size() == std::size_t{icon.width} * icon.height * 4) {
    // The pixels belong to the program and are never freed.
    auto pixbuf = Ref<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
        icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
    gtk_window_set_icon(window, pixbuf.get());
  }
}

}  // namespace

bool WindowRegistry::has_window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  return windows_.contains(label);
}

std::expected<void, std::string> WindowRegistry::request_focus(std::string_view label) {
  if (!has_window(label)) return std::unexpected("window " + std::string(label) + " is closed");
  // The task holds the registry by shared pointer and looks the label up again on the main thread,
  // so a window closed before the task runs is simply skipped.
  run_on_main([registry = shared_from_this(), label = std::string(label)] {
    if (WebWindow* window = registry->find(label)) gtk_window_present(window->window);
  });
  return {};
}

void WindowRegistry::add(std::unique_ptr<WebWindow> window) {
  std::lock_guard lock(mutex_);
  std::string label = window->label;
  // An existing entry under the same label is replaced.
  windows_[label] = std::move(window);
}

bool WindowRegistry::remove(std::string_view label) {
  std::unique_ptr<WebWindow> gone;  // declared first: its teardown runs after the lock is released
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(label); it != windows_.end()) {
    gone = std::move(it->second);
    windows_.erase(it);
  }
  // True when the map is empty after the call, even if the label was not present.
  return windows_.empty();
}

WebWindow* WindowRegistry::find(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::expected<void, std::string> open_window(Application::State& app, const WindowConfig& config) {
  // Labels must be unique, and a duplicate is refused before anything is created.
  if (app.windows->has_window(config.label)) {
    return std::unexpected("a window labelled " + config.label + " is already open");
  }
  // The WebWindow lives on the heap, so the address given to every handler stays the same after
  // ownership moves into the registry.
  auto state = std::make_unique<WebWindow>(WebWindow{app, config.label, nullptr, nullptr, {}});
  WebWindow& window = *state;

  auto content = Ref<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // The "::ipc" detail selects the message handler named "ipc", which is registered next.
  window.connections.emplace_back(content.get(), "script-message-with-reply-received::ipc",
                                  G_CALLBACK(on_message), &window);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), "ipc",
                                                                              nullptr)) {
    // Returning here drops the WebWindow and the content manager built so far.
    return std::unexpected(std::string("the command channel cannot be registered"));
  }
  add_page_scripts(app, content.get());

  auto settings = view_settings(config);
  window.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context.get(),
                   "user-content-manager", content.get(), "settings", settings.get(),
                   "is-controlled-by-automation", app.automation ? TRUE : FALSE, nullptr));
  window.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  apply_window_settings(window.window, config, app.context.default_window_icon);
  gtk_container_add(GTK_CONTAINER(window.window), GTK_WIDGET(window.view));

  window.connections.emplace_back(window.view, "decide-policy", G_CALLBACK(on_decide_policy),
                                  &window);
  window.connections.emplace_back(window.view, "create", G_CALLBACK(on_create), &window);
  window.connections.emplace_back(window.view, "close", G_CALLBACK(on_view_close), &window);
  window.connections.emplace_back(window.window, "destroy", G_CALLBACK(on_window_destroy), &window);

  // The start page is the origin, a slash and the configured path, e.g. ORIGIN + "/" +
  // "index.html".
  const std::string page = app.origin + "/" + config.url;
  webkit_web_view_load_uri(window.view, page.c_str());
  // The window pointer is read before ownership passes to the registry.
  GtkWindow* gtk_window = window.window;
  app.windows->add(std::move(state));
  // An invisible window is still created, loaded and registered; focus is requested only when the
  // window is shown.
  if (config.visible) {
    gtk_widget_show_all(GTK_WIDGET(gtk_window));
    if (config.focus) gtk_window_present(gtk_window);
  }
  return {};
}

}  // namespace vellora::framework
