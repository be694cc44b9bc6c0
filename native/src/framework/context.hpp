#pragma once
// The built-in description of an application that the framework is built from: identity,
// windows, security and build settings, package information, the default window icon, the
// permission tables and the asset provider. Assembled once at start-up and read-only after.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/assets.hpp"
#include "framework/invoke.hpp"
#include "framework/permissions.hpp"

namespace vellora::framework {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty: none
  std::string build;        // empty: none

  // "MAJOR.MINOR.PATCH[-PRE][+BUILD]" with numbers without leading zeros.
  static std::expected<SemVer, std::string> parse(std::string_view text);
  std::string to_string() const;
  bool operator==(const SemVer&) const = default;
};

// An absolute URL, checked when it is parsed.
class Url {
 public:
  static std::expected<Url, std::string> parse(std::string_view text);
  const std::string& text() const { return text_; }

 private:
  explicit Url(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// Settings of one window and its web view. std::nullopt: not set, the framework's default.
struct WindowConfig {
  // Applied when the window is opened.
  std::string label;
  bool create = true;
  std::string url;  // application-relative page, e.g. "index.html"
  std::string title;
  Size size;
  std::optional<Size> min_size;
  std::optional<Size> max_size;
  std::optional<double> x;
  std::optional<double> y;
  bool center = false;
  bool resizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  std::optional<std::string> user_agent;
  bool javascript_disabled = false;
  std::optional<bool> devtools;

  // Part of the application's description and carried with it, but not applied by this host:
  // GTK and WebKitGTK have no counterpart, or the application never changes the default.
  struct Carried {
    std::optional<bool> prevent_overflow;
    bool maximizable = true;
    bool minimizable = true;
    bool shadow = true;
    bool transparent = false;
    bool content_protected = false;
    std::optional<std::string> theme;
    std::optional<std::string> effects;
    std::optional<std::string> background_color;
    std::optional<std::string> window_class;
    std::optional<std::string> parent;
    bool drag_drop_enabled = true;
    bool incognito = false;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    std::optional<std::string> additional_browser_args;
    std::optional<Url> proxy_url;
    bool use_https_scheme = false;
  } carried;
};

struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_protocol_scope;
  std::map<std::string, std::string> headers;
  bool isolation = false;
};

struct BuildConfig {
  std::optional<Url> dev_url;
  std::filesystem::path frontend_dist;
};

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  BuildConfig build;
  std::vector<std::filesystem::path> bundle_icons;
  std::map<std::string, Value> plugins;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string package_name;  // lower case; also names the scheme the pages are served under
};

// Decoded 8-bit RGBA pixels, rows top to bottom without padding; refers to where the program
// holds them.
struct Icon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct ApplicationContext {
  Config config;
  PackageInfo package_info;
  Icon default_window_icon;
  permissions::Tables permissions;
  std::unique_ptr<AssetProvider> assets;
};

}  // namespace vellora::framework
