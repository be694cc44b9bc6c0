#include "lib/white_space.hpp"

#include <array>

namespace vellora::text {
namespace {

// The UTF-8 forms of the 25 White_Space characters. Each begins with a byte that never occurs
// inside another character's encoding, so matching them byte for byte is exact in valid UTF-8.
constexpr std::array<std::string_view, 25> kWhiteSpace = {
    "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// The length of the white-space character at the start of the text, or 0.
std::size_t leading_space(std::string_view text) {
  for (std::string_view space : kWhiteSpace) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

std::size_t trailing_space(std::string_view text) {
  for (std::string_view space : kWhiteSpace) {
    if (text.ends_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

std::string_view trim(std::string_view text) {
  while (std::size_t n = leading_space(text)) text.remove_prefix(n);
  while (std::size_t n = trailing_space(text)) text.remove_suffix(n);
  return text;
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (std::size_t n = leading_space(text.substr(pos))) {
      if (pos > start) words.push_back(text.substr(start, pos - start));
      pos += n;
      start = pos;
    } else {
      ++pos;
    }
  }
  if (pos > start) words.push_back(text.substr(start, pos - start));
  return words;
}

}  // namespace vellora::text
