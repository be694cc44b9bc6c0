// The built-in application context: identity, window main, icon and the resolved permission
// tables, as the framework receives them.

#include <cstring>
#include <filesystem>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "base/glib.hpp"
#include "lib/context.hpp"

namespace vellora {
namespace {

// The path is resolved from this source file's folder, so the icons are found whatever the working
// directory is.
const std::filesystem::path kIcons = std::filesystem::path(__FILE__).parent_path() / "../icons";

// Each test builds its own context. A failed build becomes an exception that carries the error
// text, which fails the test.
framework::ApplicationContext context() {
  auto built = build_context_closure();
  if (!built) throw std::runtime_error(built.error());
  return std::move(*built);
}

TEST(Context, IdentityAndConfiguration) {
  const auto ctx = context();
  EXPECT_EQ(ctx.config.product_name, "Vellora");
  EXPECT_EQ(ctx.config.version, "1.2.0");
  EXPECT_EQ(ctx.config.identifier, "com.orlenka.vellora");
  EXPECT_EQ(ctx.package_info.name, "Vellora");
  EXPECT_EQ(ctx.package_info.package_name, "vellora");
  EXPECT_EQ(ctx.package_info.version, (framework::SemVer{1, 2, 0, "", ""}));
  // No content security policy is set for either build, and there is no prototype freezing, no
  // asset scope and no extra header.
  EXPECT_FALSE(ctx.config.security.csp.has_value());
  EXPECT_FALSE(ctx.config.security.dev_csp.has_value());
  EXPECT_FALSE(ctx.config.security.freeze_prototype);
  EXPECT_TRUE(ctx.config.security.asset_protocol_scope.empty());
  EXPECT_TRUE(ctx.config.security.headers.empty());
  ASSERT_TRUE(ctx.config.build.dev_url.has_value());
  EXPECT_TRUE(ctx.config.build.dev_url->text().starts_with("http://localhost:"));
  EXPECT_EQ(ctx.config.build.frontend_dist, "../frontend/dist");
  EXPECT_EQ(ctx.config.bundle_icons,
            (std::vector<std::filesystem::path>{"icons/32x32.png", "icons/128x128.png",
                                                "icons/128x128@2x.png", "icons/icon.icns",
                                                "icons/icon.ico"}));
  EXPECT_TRUE(ctx.config.plugins.empty());
  ASSERT_NE(ctx.assets, nullptr);
  // The asset source must serve /index.html, which is the main window's url.
  EXPECT_TRUE(ctx.assets->get("/index.html").has_value());
}

TEST(Context, OneMainWindowWithItsSettings) {
  const auto ctx = context();
  // There is exactly one window, labelled main, and the permission rules below are bound to it.
  ASSERT_EQ(ctx.config.windows.size(), 1u);
  const framework::WindowConfig& w = ctx.config.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_TRUE(w.create);
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Vellora");
  EXPECT_EQ(w.size, (framework::Size{1200, 800}));
  EXPECT_EQ(w.min_size, (framework::Size{800, 600}));
  const auto& carried = w.carried;
  // None of the optional window settings is set.
  EXPECT_FALSE(w.max_size || w.x || w.y || carried.prevent_overflow || carried.theme ||
               w.user_agent || w.devtools || carried.parent || carried.window_class ||
               carried.proxy_url);
  EXPECT_FALSE(w.center || w.fullscreen || w.maximized || carried.transparent || w.always_on_top ||
               w.always_on_bottom || w.skip_taskbar || carried.content_protected ||
               w.javascript_disabled || carried.incognito || carried.zoom_hotkeys_enabled ||
               carried.browser_extensions_enabled || carried.use_https_scheme);
  EXPECT_TRUE(w.resizable && carried.maximizable && carried.minimizable && w.closable && w.focus &&
              w.focusable && w.visible && w.decorations && carried.shadow &&
              carried.drag_drop_enabled);
}

TEST(Context, WindowIconIsTheDecodedSmallIcon) {
  const auto ctx = context();
  // At 32 × 32 pixels and four RGBA bytes each, the icon takes 4096 bytes, or 128 per row.
  ASSERT_EQ(ctx.default_window_icon.width, 32u);
  ASSERT_EQ(ctx.default_window_icon.height, 32u);
  ASSERT_EQ(ctx.default_window_icon.rgba.size(), 4096u);

  GError* error = nullptr;
  auto png =
      Ref<GdkPixbuf>::adopt(gdk_pixbuf_new_from_file((kIcons / "32x32.png").c_str(), &error));
  ASSERT_TRUE(png) << (error ? error->message : "");
  ASSERT_EQ(gdk_pixbuf_get_width(png.get()), 32);
  // With an alpha channel, the file's pixels also take four bytes each, so rows can be compared
  // byte for byte.
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(png.get()));
  const int stride = gdk_pixbuf_get_rowstride(png.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(png.get());
  // Rows are compared one at a time because the pixbuf's rowstride may be larger than the 128
  // bytes a packed row takes.
  for (int row = 0; row < 32; ++row) {
    ASSERT_EQ(
        0, std::memcmp(pixels + row * stride, ctx.default_window_icon.rgba.data() + row * 128, 128))
        << "row " << row;
  }
  // The other icon files beside the small one must also be present.
  for (const char* name : {"32x32.png", "128x128.png", "128x128@2x.png", "vellora.desktop"}) {
    EXPECT_TRUE(std::filesystem::exists(kIcons / name)) << name;
  }
}

TEST(Context, GrantAllowsTheNinetyOneDefaultCommandsOnMainOnly) {
  const auto ctx = context();
  const auto& tables = ctx.permissions;
  // 91 commands are allowed and none are denied. Each has one rule: window main, local content
  // only, any webview.
  EXPECT_EQ(tables.allowed.size(), 91u);
  EXPECT_TRUE(tables.denied.empty());
  for (const auto& [command, rules] : tables.allowed) {
    ASSERT_EQ(rules.size(), 1u) << command;
    EXPECT_EQ(rules.front().window.pattern(), "main") << command;
    EXPECT_TRUE(rules.front().local) << command;
    EXPECT_FALSE(rules.front().webview.has_value()) << command;
  }

  struct Case {
    const char* group;
    const char* command;
    const char* window;
    bool local;
    bool allowed;
  };
  // The cases pair allowed reads with refused writes in the same group, such as window title
  // against set_title. They also refuse app version from another window or from remote content,
  // and a command named under a group that does not allow it.
  const Case cases[] = {
      {"app", "version", "main", true, true},
      {"window", "title", "main", true, true},
      {"window", "internal_toggle_maximize", "main", true, true},
      {"dialog", "confirm", "main", true, true},
      {"dialog", "message", "main", true, true},
      {"menu", "set_as_window_menu", "main", true, true},
      {"window", "set_title", "main", true, false},
      {"window", "set_size", "main", true, false},
      {"window", "toggle_maximize", "main", true, false},
      {"window", "close", "main", true, false},
      {"webview", "create_webview_window", "main", true, false},
      {"app", "version", "other", true, false},
      {"app", "version", "main", false, false},
      {"app", "get_projects", "main", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tables.allows(c.group, c.command, c.window, c.local), c.allowed)
        << c.group << "|" << c.command << " on " << c.window << (c.local ? "" : " (remote)");
  }
}

}  // namespace
}  // namespace vellora
