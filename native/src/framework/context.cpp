/*
 * Parses and prints semantic version strings and checks URL text with GLib. SemVer::parse cuts the
 * build part after the first '+', then the pre-release after the first '-' of what is left, then
 * needs two dots and reads three numbers through number(). For example, "1.2.3-rc.1+b-7" gives
 * build "b-7", pre-release "rc.1" and core "1.2.3". to_string prints every accepted text back
 * unchanged, because parse already rejects empty parts and leading zeros.
 */
#include "framework/context.hpp"

#include <charconv>

#include <glib.h>

#include "base/glib.hpp"

namespace vellora::framework {
namespace {

// Needs the whole part to be digits. Empty text, overflow past 64 bits and leading zeros are
// refused ("0" passes, "01" does not). The error names the full version text.
std::expected<std::uint64_t, std::string> number(std::string_view part, std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
      (part.size() > 1 && part.front() == '0')) {
    return std::unexpected("invalid version " + std::string(text));
  }
  return value;
}

}  // namespace

std::expected<SemVer, std::string> SemVer::parse(std::string_view text) {
  SemVer version;
  std::string_view core = text;
  if (const auto plus = core.find('+'); plus != std::string_view::npos) {
    version.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
    if (version.build.empty()) return std::unexpected("invalid version " + std::string(text));
  }
  if (const auto dash = core.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(core.substr(dash + 1));
    core = core.substr(0, dash);
    if (version.pre_release.empty()) return std::unexpected("invalid version " + std::string(text));
  }
  const auto first = core.find('.');
  // With no first dot, second stays npos, so one check covers both missing dots.
  const auto second = first == std::string_view::npos ? first : core.find('.', first + 1);
  if (second == std::string_view::npos)
    return std::unexpected("invalid version " + std::string(text));
  auto major = number(core.substr(0, first), text);
  auto minor = number(core.substr(first + 1, second - first - 1), text);
  auto patch = number(core.substr(second + 1), text);
  if (!major) return std::unexpected(major.error());
  if (!minor) return std::unexpected(minor.error());
  if (!patch) return std::unexpected(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::string SemVer::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build.empty()) text += "+" + build;
  return text;
}

std::expected<Url, std::string> Url::parse(std::string_view text) {
  const std::string owned(text);
  GError* error = nullptr;
  // Copied first, because GLib needs a NUL-terminated string. With no flags, g_uri_is_valid
  // accepts only absolute URIs.
  if (!g_uri_is_valid(owned.c_str(), G_URI_FLAGS_NONE, &error)) {
    return std::unexpected("invalid URL " + owned + ": " + take_error_text(error));
  }
  return Url(owned);
}

}  // namespace vellora::framework
