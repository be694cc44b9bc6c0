#pragma once
// Unicode white space (every character with the White_Space property) in UTF-8 text.

#include <string_view>
#include <vector>

namespace vellora::text {

// The text without white space at either end; white space inside stays.
std::string_view trim(std::string_view text);
// The runs of text between white space, in order.
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace vellora::text
