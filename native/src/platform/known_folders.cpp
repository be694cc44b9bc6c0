/*
 * Resolves the user's data, config and download folders from the XDG variables, GLib's user-folder
 * lookup and $HOME, trying the specific source first and falling back to $HOME.
 */
#include "platform/known_folders.hpp"

#include <cstdlib>

#include <glib.h>

namespace vellora::platform {
namespace {

std::optional<std::filesystem::path> from_env(const char* variable) {
  const char* value = std::getenv(variable);
  // An empty variable counts as unset, so it never yields an empty path.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> xdg_or_home(const char* variable, const char* below_home) {
  if (auto dir = from_env(variable)) return dir;
  if (auto home = from_env("HOME")) return *home / below_home;
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> local_app_data_dir() {
  return xdg_or_home("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> roaming_app_data_dir() {
  return xdg_or_home("XDG_CONFIG_HOME", ".config");
}

std::optional<std::filesystem::path> download_dir() {
  // GLib may have no download folder to report; an empty answer falls back just like a missing
  // one.
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir) {
    return std::filesystem::path(dir);
  }
  return from_env("HOME");
}

}  // namespace vellora::platform
