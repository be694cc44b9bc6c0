/*
 * Checks UTF-8 byte by byte against strict ranges, and leaves lossy repair and lower-casing to
 * GLib. In each case GLib's result is freed once it has been copied into a std::string.
 */
#include "base/utf8.hpp"

#include <glib.h>

#include "base/glib.hpp"

namespace vellora::utf8 {

bool is_valid(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    // Only the first continuation byte gets a narrower range: E0 needs at least A0 (no overlong
    // forms), ED at most 9F (no surrogates), F0 at least 90, and F4 at most 8F (nothing past
    // U+10FFFF).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off at the end fails, so a lone E2 as the last byte gives i + 3 > size.
    if (i + length > text.size()) return false;
    if (byte(i + 1) < low || byte(i + 1) > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

bool is_c_text(std::string_view text) {
  return !text.contains('\0') && is_valid(text);
}

std::string lossy(std::string_view bytes) {
  Unique<gchar, g_free> valid(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
  return valid.get();
}

std::string lower_case(std::string_view text) {
  Unique<gchar, g_free> lowered(g_utf8_strdown(text.data(), static_cast<gssize>(text.size())));
  return lowered.get();
}

}  // namespace vellora::utf8
