/*
 * Builds the application context the framework starts from: the fixed configuration with its one
 * window, the embedded front-end assets, the package information, the permission tables and the
 * window icon. generated_context fills the configuration first, because the package information
 * reuses its product name and version text. Each parse or resolve step that fails ends the build,
 * and its error text becomes the result. build_context_closure only forwards to generated_context.
 */
#include "lib/context.hpp"

#include <array>
#include <cstdint>

#include "framework/dialog_plugin.hpp"
#include "framework/permissions.hpp"
#include "version.hpp"

namespace vellora {
namespace {

// The pixels of icons/32x32.png.
constexpr std::array<std::uint8_t, 32 * 32 * 4> kWindowIcon = {
#include "../../icons/32x32.rgba.inc"
};

// Settings for the single window. Its label "main" is the one the capability in generated_context
// names, so the granted permissions reach this window. It opens at 1200×800, can shrink no smaller
// than 800×600, and is not centred.
framework::WindowConfig main_window() {
  framework::WindowConfig window;
  window.label = "main";
  window.create = true;
  window.url = "index.html";
  window.title = "Vellora";
  window.size = {1200, 800};
  window.min_size = framework::Size{800, 600};
  window.center = false;
  window.resizable = true;
  window.closable = true;
  window.fullscreen = false;
  window.focus = true;
  window.focusable = true;
  window.maximized = false;
  window.visible = true;
  window.decorations = true;
  window.always_on_top = false;
  window.always_on_bottom = false;
  window.skip_taskbar = false;
  window.javascript_disabled = false;
  window.carried.maximizable = true;
  window.carried.minimizable = true;
  window.carried.shadow = true;
  window.carried.transparent = false;
  window.carried.content_protected = false;
  window.carried.drag_drop_enabled = true;
  window.carried.incognito = false;
  window.carried.zoom_hotkeys_enabled = false;
  window.carried.browser_extensions_enabled = false;
  window.carried.use_https_scheme = false;
  return window;
}

}  // namespace

std::expected<framework::ApplicationContext, std::string> generated_context() {
  framework::ApplicationContext context;
  framework::Config& config = context.config;
  config.product_name = "Vellora";
  config.version = std::string(kVersion);
  config.identifier = "com.orlenka.vellora";
  config.windows.push_back(main_window());
  // The development address is parsed at run time. If the parse is refused, the whole context
  // fails with that text.
  auto dev_url = framework::Url::parse("http://localhost:5173");
  if (!dev_url) return std::unexpected(dev_url.error());
  config.build.dev_url = std::move(*dev_url);
  config.build.frontend_dist = "../frontend/dist";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};

  context.assets =
      std::make_unique<framework::EmbeddedAssets>(generated::assets, generated::script_hashes);

  // The version is parsed from config.version, which comes from kVersion. A version text the
  // SemVer parser rejects makes the context fail.
  auto version = framework::SemVer::parse(config.version);
  if (!version) return std::unexpected(version.error());
  context.package_info = {config.product_name, std::move(*version), "vellora"};

  auto manifests = framework::permissions::core_manifests();
  manifests.push_back(framework::dialog::manifest());
  // Grants the listed default permission sets to the window labelled "main". Each name must be
  // resolvable against the manifests gathered just above.
  const framework::permissions::Capability grant{
      "default",
      {"main"},
      {"app:default", "event:default", "image:default", "menu:default", "path:default",
       "resources:default", "tray:default", "webview:default", "window:default", "dialog:default"},
      true};
  // The dialog manifest is added before this call so that "dialog:default" in the grant can be
  // resolved. A resolution error is returned as the context's error.
  auto tables = framework::permissions::resolve(std::move(manifests), {grant});
  if (!tables) return std::unexpected(tables.error());
  context.permissions = std::move(*tables);

  // The icon is 32×32 with four bytes per pixel, matching the 32 * 32 * 4 bytes of kWindowIcon.
  context.default_window_icon = {kWindowIcon, 32, 32};
  return context;
}

std::expected<framework::ApplicationContext, std::string> build_context_closure() {
  return generated_context();
}

}  // namespace vellora
