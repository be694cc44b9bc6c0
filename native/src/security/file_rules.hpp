#pragma once
// The file types the program opens, lists and offers, and the check every path from the page
// passes before it is handed to the desktop to open.

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::security {

// Lower-case extensions without the dot. The order is visible in messages and in the
// link-file picker's filter.
inline constexpr std::array<std::string_view, 6> DOCUMENT_EXTENSIONS{"pdf",  "docx", "xlsx",
                                                                     "pptx", "txt",  "md"};
inline constexpr std::array<std::string_view, 5> IMAGE_EXTENSIONS{"jpg", "jpeg", "png", "gif",
                                                                  "bmp"};
inline constexpr std::array<std::string_view, 5> CAD_DESIGN_EXTENSIONS{"skp", "dwg", "dxf", "ordx",
                                                                       "cvj"};
inline constexpr std::array<std::string_view, 2> LINK_EXTENSIONS{"url", "webloc"};

inline constexpr std::array<std::string_view, 18> ALLOWED_EXTENSIONS = [] {
  std::array<std::string_view, 18> all{};
  auto out = all.begin();
  for (auto e : DOCUMENT_EXTENSIONS) *out++ = e;
  for (auto e : IMAGE_EXTENSIONS) *out++ = e;
  for (auto e : CAD_DESIGN_EXTENSIONS) *out++ = e;
  for (auto e : LINK_EXTENSIONS) *out++ = e;
  return all;
}();

inline constexpr std::array<std::string_view, 16> BLOCKED_EXTENSIONS{
    "exe", "bat", "cmd", "ps1", "vbs", "msi", "js",  "py",
    "sh",  "rb",  "pl",  "zip", "rar", "7z",  "tar", "gz"};

// Characters that would mean something to a command interpreter; their order shows in the
// refusal message.
inline constexpr std::array<char, 14> FORBIDDEN_PATH_CHARACTERS{
    '&', '|', ';', '`', '$', '(', ')', '<', '>', '\n', '\r', '*', '?', '"'};

// True when the extension (no leading dot), lower-cased, is one of ALLOWED_EXTENSIONS.
bool is_whitelisted_extension(std::string_view extension);

// The text after the last full stop of a file name (raw bytes). None for a name without a
// full stop or with only a leading one; empty for a name that ends in a full stop.
std::optional<std::string> extension_of(const std::filesystem::path& name);

enum class PathKind { file, folder, other };
// What the path names, following links; none when the file system cannot say (missing, no
// access, malformed).
std::optional<PathKind> path_kind(std::string_view path);

// The canonical (absolute, links resolved) path of an existing file of an allowed type or of an
// existing folder; otherwise the text that tells the page why not.
std::expected<std::filesystem::path, std::string> validate_file_path(std::string_view path);

// "Documents (...), Images (...), CAD/Design (...)": the labelled groups as messages list them.
std::string allowed_types_description();

}  // namespace vellora::security
