#include "platform/open.hpp"

#include <gio/gio.h>

#include "base/glib.hpp"

namespace vellora::platform {

std::expected<std::string, std::string> file_uri(const std::filesystem::path& path) {
  GError* error = nullptr;
  Unique<gchar, g_free> uri(g_filename_to_uri(path.c_str(), nullptr, &error));
  if (!uri) return std::unexpected(take_error_text(error));
  return std::string(uri.get());
}

std::expected<void, std::string> open_uri(const std::string& uri) {
  // GIO reads a C string: an embedded NUL would open a shorter address than the one given.
  if (uri.find('\0') != std::string::npos) {
    return std::unexpected(std::string("the address contains a NUL character"));
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    return std::unexpected(take_error_text(error));
  }
  return {};
}

}  // namespace vellora::platform
