/*
 * Turns the command groups' permission manifests and the application's capability grants into
 * lookup tables, then answers each call's check against them. manifest_for builds a group's allow
 * and deny pair for each command plus its default set, and core_manifests assembles the built-in
 * groups with it. resolve compiles each capability's window patterns through Glob::compile and
 * expands each granted name through expand. It files one Rule per window pattern under the
 * "GROUP|COMMAND" key of the allowed or denied table. Tables::allows builds the same key and needs
 * a matching allow rule and no matching deny rule.
 */
#include "framework/permissions.hpp"

#include <algorithm>

#include <fnmatch.h>

namespace vellora::framework::permissions {
namespace {

// Commands are named with underscores and permission identifiers with dashes, so "set_title"
// becomes "set-title".
std::string dashed(std::string_view command) {
  std::string out(command);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

// A rule marked local applies only to a call from the application's own pages, while a non-local
// rule applies to any origin; in both cases the calling window's label must match the rule's
// pattern.
bool rule_matches(const Rule& rule, std::string_view window, bool local_origin) {
  return (local_origin || !rule.local) && rule.window.matches(window);
}

bool any_matches(const std::map<std::string, std::vector<Rule>>& table, const std::string& key,
                 std::string_view window, bool local_origin) {
  // A key with no entry has no rules and gives false, so a command that no grant allows is
  // refused.
  auto found = table.find(key);
  if (found == table.end()) return false;
  return std::ranges::any_of(
      found->second, [&](const Rule& rule) { return rule_matches(rule, window, local_origin); });
}

// Every permission a grant names, with default sets expanded to their members.
std::expected<std::vector<const Permission*>, std::string> expand(
    const std::vector<Manifest>& manifests, std::string_view name) {
  // Only the first colon splits the name, so "window:default" gives group "window" and identifier
  // "default".
  const auto colon = name.find(':');
  if (colon == std::string_view::npos) {
    return std::unexpected("permission " + std::string(name) + " names no group");
  }
  const std::string_view group = name.substr(0, colon);
  const std::string_view identifier = name.substr(colon + 1);
  // The manifest is found by projecting each element onto its group; the first manifest with that
  // group is used.
  auto manifest = std::ranges::find(manifests, group, &Manifest::group);
  if (manifest == manifests.end()) {
    return std::unexpected("permission " + std::string(name) + ": unknown group");
  }
  auto find = [&](std::string_view id) -> const Permission* {
    auto it = std::ranges::find(manifest->permissions, id, &Permission::identifier);
    return it == manifest->permissions.end() ? nullptr : &*it;
  };
  std::vector<const Permission*> out;
  // "default" expands to every member of the group's default set, e.g. "window:default" gives the
  // allow permission of each window query. One member that names no permission fails the whole
  // expansion, and an empty default set gives an empty list rather than an error.
  if (identifier == "default") {
    for (const std::string& member : manifest->default_set) {
      const Permission* permission = find(member);
      if (permission == nullptr) {
        return std::unexpected("default set of " + std::string(group) + " names unknown " + member);
      }
      out.push_back(permission);
    }
    return out;
  }
  // Any other identifier must be a single permission of the group, e.g. "window:allow-set-title".
  const Permission* permission = find(identifier);
  if (permission == nullptr) {
    return std::unexpected("permission " + std::string(name) + " is not defined");
  }
  out.push_back(permission);
  return out;
}

}  // namespace

std::expected<Glob, std::string> Glob::compile(std::string_view pattern) {
  if (pattern.empty()) return std::unexpected("empty window pattern");
  // A bracket expression must be closed; fnmatch would otherwise read it as literal text.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A backslash takes the next character with it, so an escaped '[' opens no bracket; a trailing
    // backslash has nothing to escape and is refused.
    if (pattern[i] == '\\') {
      ++i;
      if (i == pattern.size()) return std::unexpected("window pattern ends in an escape");
    } else if (pattern[i] == '[') {
      // After '[' an optional '!' or '^' negates, and a ']' directly after that is a member, not
      // the end. So for "[!]a]" end goes 1, 2, 3, and the search finds the closing bracket at
      // index 4.
      std::size_t end = i + 1;
      if (end < pattern.size() && (pattern[end] == '!' || pattern[end] == '^')) ++end;
      if (end < pattern.size() && pattern[end] == ']') ++end;
      end = pattern.find(']', end);
      if (end == std::string_view::npos) {
        return std::unexpected("unclosed [ in window pattern " + std::string(pattern));
      }
      // Scanning resumes past the closing bracket, so characters inside the bracket are not read
      // as escapes or new brackets.
      i = end;
    }
  }
  return Glob(std::string(pattern));
}

bool Glob::matches(std::string_view text) const {
  // With flags 0, '*' and '?' also match '/' and a leading '.', and a backslash quotes the next
  // character. The copy gives fnmatch a NUL-terminated string.
  return fnmatch(pattern_.c_str(), std::string(text).c_str(), 0) == 0;
}

Manifest manifest_for(std::string group, const std::vector<std::string>& commands,
                      const std::vector<std::string>& default_commands) {
  Manifest manifest{std::move(group), {}, {}};
  for (const std::string& command : commands) {
    // Each command gives two permissions, e.g. "set_title" gives "allow-set-title", which allows
    // set_title, and "deny-set-title", which denies it. The lists keep the underscored call name
    // because the table keys use it.
    manifest.permissions.push_back({"allow-" + dashed(command), {command}, {}});
    manifest.permissions.push_back({"deny-" + dashed(command), {}, {command}});
  }
  for (const std::string& command : default_commands) {
    // The default set holds only allow identifiers. A default command that is missing from
    // commands leaves a name that expand reports as unknown when it is granted.
    manifest.default_set.push_back("allow-" + dashed(command));
  }
  return manifest;
}

std::vector<Manifest> core_manifests() {
  std::vector<Manifest> out;
  // Only the read-only application facts are in the default set; showing, hiding, theming, the
  // icon and the data-store commands each need their own grant.
  out.push_back(manifest_for(
      "app",
      {"version", "name", "framework_version", "identifier", "bundle_type", "app_show", "app_hide",
       "default_window_icon", "set_app_theme", "fetch_data_store_identifiers", "remove_data_store"},
      {"version", "name", "framework_version", "identifier", "bundle_type"}));
  out.push_back(manifest_for("event", {"listen", "unlisten", "emit", "emit_to"},
                             {"listen", "unlisten", "emit", "emit_to"}));
  const std::vector<std::string> image = {"new", "from_bytes", "from_path", "rgba", "size"};
  out.push_back(manifest_for("image", image, image));
  const std::vector<std::string> menu = {"new",
                                         "append",
                                         "prepend",
                                         "insert",
                                         "remove",
                                         "remove_at",
                                         "items",
                                         "get",
                                         "popup",
                                         "create_default",
                                         "set_as_app_menu",
                                         "set_as_window_menu",
                                         "text",
                                         "set_text",
                                         "is_enabled",
                                         "set_enabled",
                                         "set_accelerator",
                                         "set_as_windows_menu_for_nsapp",
                                         "set_as_help_menu_for_nsapp",
                                         "is_checked",
                                         "set_checked",
                                         "set_icon"};
  out.push_back(manifest_for("menu", menu, menu));
  const std::vector<std::string> path = {
      "resolve_directory", "resolve", "normalize", "join",
      "dirname",           "extname", "basename",  "is_absolute"};
  out.push_back(manifest_for("path", path, path));
  out.push_back(manifest_for("resources", {"close"}, {"close"}));
  const std::vector<std::string> tray = {"new",
                                         "get_by_id",
                                         "remove_by_id",
                                         "set_icon",
                                         "set_menu",
                                         "set_tooltip",
                                         "set_title",
                                         "set_visible",
                                         "set_temp_dir_path",
                                         "set_icon_as_template",
                                         "set_show_menu_on_left_click"};
  out.push_back(manifest_for("tray", tray, tray));
  // The default set here holds only the listing, position, size and devtools toggle; creating,
  // closing and every other change need an explicit grant.
  out.push_back(manifest_for(
      "webview",
      {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools",
       "create_webview", "create_webview_window", "webview_close", "set_webview_size",
       "set_webview_position", "set_webview_focus", "set_webview_zoom", "webview_hide",
       "webview_show", "print", "reparent", "clear_all_browsing_data",
       "set_webview_background_color"},
      {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}));
  const std::vector<std::string> window_queries = {
      "get_all_windows",    "scale_factor",
      "inner_position",     "outer_position",
      "inner_size",         "outer_size",
      "is_fullscreen",      "is_minimized",
      "is_maximized",       "is_focused",
      "is_decorated",       "is_resizable",
      "is_maximizable",     "is_minimizable",
      "is_closable",        "is_visible",
      "is_enabled",         "title",
      "current_monitor",    "primary_monitor",
      "monitor_from_point", "available_monitors",
      "cursor_position",    "theme",
      "is_always_on_top",   "internal_toggle_maximize"};
  // The window group defines the queries followed by every changer, but only the queries become
  // its default set.
  std::vector<std::string> window_commands = window_queries;
  for (const char* changer : {"create",
                              "center",
                              "request_user_attention",
                              "set_enabled",
                              "set_resizable",
                              "set_maximizable",
                              "set_minimizable",
                              "set_closable",
                              "set_title",
                              "maximize",
                              "unmaximize",
                              "toggle_maximize",
                              "minimize",
                              "unminimize",
                              "show",
                              "hide",
                              "close",
                              "destroy",
                              "set_decorations",
                              "set_shadow",
                              "set_effects",
                              "set_always_on_top",
                              "set_always_on_bottom",
                              "set_visible_on_all_workspaces",
                              "set_content_protected",
                              "set_size",
                              "set_min_size",
                              "set_max_size",
                              "set_size_constraints",
                              "set_position",
                              "set_fullscreen",
                              "set_focus",
                              "set_skip_taskbar",
                              "set_cursor_grab",
                              "set_cursor_visible",
                              "set_cursor_icon",
                              "set_cursor_position",
                              "set_ignore_cursor_events",
                              "start_dragging",
                              "start_resize_dragging",
                              "set_progress_bar",
                              "set_badge_count",
                              "set_badge_label",
                              "set_overlay_icon",
                              "set_icon",
                              "set_title_bar_style",
                              "set_theme",
                              "set_background_color"}) {
    window_commands.emplace_back(changer);
  }
  // "window:default" grants only the queries, so a changer such as set_title needs
  // "window:allow-set-title" to be granted by name.
  out.push_back(manifest_for("window", window_commands, window_queries));
  return out;
}

bool Tables::allows(std::string_view group, std::string_view command, std::string_view window,
                    bool local_origin) const {
  // The key has the same "GROUP|COMMAND" form that resolve files rules under, e.g.
  // "window|set_title".
  const std::string key = std::string(group) + "|" + std::string(command);
  // A deny wins: a denied rule matching the same window and origin refuses the call even when an
  // allow rule matches.
  return any_matches(allowed, key, window, local_origin) &&
         !any_matches(denied, key, window, local_origin);
}

std::expected<Tables, std::string> resolve(std::vector<Manifest> manifests,
                                           const std::vector<Capability>& capabilities) {
  Tables tables;
  // Capabilities are taken in order, and the first bad pattern or permission returns an error with
  // no tables at all.
  for (const Capability& capability : capabilities) {
    // All of a capability's patterns are compiled before any of its permissions is filed, so a bad
    // pattern fails the capability before any rule is added.
    std::vector<Glob> windows;
    for (const std::string& pattern : capability.windows) {
      auto glob = Glob::compile(pattern);
      if (!glob)
        return std::unexpected("capability " + capability.identifier + ": " + glob.error());
      windows.push_back(std::move(*glob));
    }
    for (const std::string& name : capability.permissions) {
      auto permissions = expand(manifests, name);
      if (!permissions) {
        return std::unexpected("capability " + capability.identifier + ": " + permissions.error());
      }
      // The group is the text before the first colon; expand has already refused a name without
      // one.
      const std::string group = name.substr(0, name.find(':'));
      for (const Permission* permission : *permissions) {
        // Each permission is crossed with each window pattern. A capability with two patterns that
        // grants "window:default" adds two rules under every window query key, and a capability
        // with no patterns adds none. The web view part of each rule is left empty, so any web
        // view of a matching window qualifies.
        for (const Glob& window : windows) {
          for (const std::string& command : permission->allow) {
            tables.allowed[group + "|" + command].push_back({capability.local, window, {}});
          }
          for (const std::string& command : permission->deny) {
            tables.denied[group + "|" + command].push_back({capability.local, window, {}});
          }
        }
      }
    }
  }
  // The manifests are moved in only after every expansion, whose results point into them, has been
  // used.
  tables.manifests = std::move(manifests);
  return tables;
}

}  // namespace vellora::framework::permissions
