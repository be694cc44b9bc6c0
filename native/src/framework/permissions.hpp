#pragma once
// Which of the framework's own commands ("plugin:GROUP|COMMAND") a page may call. Each command
// group and plugin defines an allow and a deny permission per command and a default set; the
// application grants permissions to windows; resolving the grants gives the table of allowed
// (and denied) commands that every framework call is checked against. The application's own
// commands are never looked up here.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora::framework::permissions {

// A shell-style pattern over window labels ("*", "?", "[...]"), checked when compiled.
class Glob {
 public:
  static std::expected<Glob, std::string> compile(std::string_view pattern);
  bool matches(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }

 private:
  explicit Glob(std::string pattern) : pattern_(std::move(pattern)) {}
  std::string pattern_;
};

struct Permission {
  std::string identifier;  // "allow-title"
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// One group's definitions: "allow-X"/"deny-X" for each command and the "default" set.
struct Manifest {
  std::string group;  // "window", "dialog"
  std::vector<Permission> permissions;
  std::vector<std::string> default_set;  // identifiers of permissions in this manifest
};

// Builds a manifest with "allow-C" and "deny-C" for every command, commands written as in
// their calls ("set_title" gives "allow-set-title").
Manifest manifest_for(std::string group, const std::vector<std::string>& commands,
                      const std::vector<std::string>& default_commands);

// The framework's nine built-in command groups: app, event, image, menu, path, resources,
// tray, webview, window.
std::vector<Manifest> core_manifests();

// A grant of permissions ("GROUP:IDENTIFIER", e.g. "window:default") to the windows whose label
// matches one of the patterns, for the application's own pages only when `local`.
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> permissions;
  bool local = true;
};

struct Rule {
  bool local = true;            // only the application's own pages, never a remote origin
  Glob window;                  // label pattern of the calling window
  std::optional<Glob> webview;  // none: any web view of the window
};

struct Tables {
  std::vector<Manifest> manifests;
  // Keyed "GROUP|COMMAND".
  std::map<std::string, std::vector<Rule>> allowed;
  std::map<std::string, std::vector<Rule>> denied;

  // True when an allow rule matches and no deny rule does.
  bool allows(std::string_view group, std::string_view command, std::string_view window,
              bool local_origin) const;
};

// Resolves the grants against the manifests. Fails on a permission that no manifest defines
// or a window pattern that does not compile.
std::expected<Tables, std::string> resolve(std::vector<Manifest> manifests,
                                           const std::vector<Capability>& capabilities);

}  // namespace vellora::framework::permissions
