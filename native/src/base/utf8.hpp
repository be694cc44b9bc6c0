#pragma once
// UTF-8 text: checks and the conversions that the program needs in several places.

#include <string>
#include <string_view>

namespace vellora::utf8 {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. NUL is a character
// like any other.
bool is_valid(std::string_view text);
// Valid UTF-8 that a C interface (a path, a parser that stops at NUL) takes whole: no NUL.
bool is_c_text(std::string_view text);
// The bytes as UTF-8 text, every invalid sequence (and every NUL) replaced by U+FFFD.
std::string lossy(std::string_view bytes);
// Full Unicode lower-casing.
std::string lower_case(std::string_view text);

}  // namespace vellora::utf8
