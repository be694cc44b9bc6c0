/*
 * Decides whether a path from the page may be opened. It refuses text that contains traversal or
 * interpreter characters and requires something that exists. It then resolves the path with
 * realpath, admits folders outright and admits files only by extension. Blocked extensions are
 * checked before the allow list, so their refusal names them as blocked. Both checks compare the
 * lower-cased extension, so "PDF" matches "pdf".
 */
#include "security/file_rules.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "base/utf8.hpp"

namespace vellora::security {
namespace {

template <class List>
std::string joined(const List& list) {
  std::string out;
  for (auto item : list) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

template <class List>
bool contains(const List& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string forbidden_characters_message() {
  std::string list;
  for (char c : FORBIDDEN_PATH_CHARACTERS) {
    if (!list.empty()) list += ", ";
    list += '\'';
    // Line feed and carriage return are written as \n and \r so the refusal message stays on one
    // line.
    if (c == '\n') {
      list += "\\n";
    } else if (c == '\r') {
      list += "\\r";
    } else {
      list += c;
    }
    list += '\'';
  }
  return "Path contains invalid characters. Forbidden characters: [" + list + "]";
}

}  // namespace

bool is_whitelisted_extension(std::string_view extension) {
  return contains(ALLOWED_EXTENSIONS, utf8::lower_case(extension));
}

std::optional<std::string> extension_of(const std::filesystem::path& name) {
  // path::extension() already treats a lone leading full stop as part of the name and gives
  // "." for a trailing one.
  const std::string extension = name.filename().extension().string();
  if (extension.empty()) return std::nullopt;
  // Drops the leading full stop: "report.PDF" gives "PDF", and a name ending in a full stop gives
  // an empty extension.
  return extension.substr(1);
}

std::optional<PathKind> path_kind(std::string_view path) {
  // A NUL byte would silently cut the path short.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  struct stat info {};
  // stat follows symbolic links, so a link to a folder counts as a folder.
  if (::stat(std::string(path).c_str(), &info) != 0) return std::nullopt;
  if (S_ISREG(info.st_mode)) return PathKind::file;
  if (S_ISDIR(info.st_mode)) return PathKind::folder;
  return PathKind::other;
}

std::string allowed_types_description() {
  return "Documents (" + joined(DOCUMENT_EXTENSIONS) + "), Images (" + joined(IMAGE_EXTENSIONS) +
         "), CAD/Design (" + joined(CAD_DESIGN_EXTENSIONS) + ")";
}

std::expected<std::filesystem::path, std::string> validate_file_path(std::string_view path) {
  // Any "..", even inside a name such as "a..b.txt", is refused before the file system is touched.
  if (path.find("..") != std::string_view::npos) {
    return std::unexpected("Path traversal not allowed");
  }
  if (path.find_first_of(
          std::string_view(FORBIDDEN_PATH_CHARACTERS.data(), FORBIDDEN_PATH_CHARACTERS.size())) !=
      std::string_view::npos) {
    return std::unexpected(forbidden_characters_message());
  }
  const auto kind = path_kind(path);
  if (!kind) return std::unexpected("File not found: " + std::string(path));
  if (*kind == PathKind::other) return std::unexpected("Path must be a file or directory");

  // realpath allocates its result with malloc, so free releases it; on failure errno holds the
  // cause.
  std::unique_ptr<char, decltype(&std::free)> resolved(
      ::realpath(std::string(path).c_str(), nullptr), std::free);
  if (!resolved) {
    return std::unexpected("Failed to resolve path: " + std::generic_category().message(errno));
  }
  std::filesystem::path canonical(resolved.get());
  // Folders skip the extension checks.
  if (*kind == PathKind::folder) return canonical;

  const auto extension = extension_of(canonical);
  // An empty extension from a trailing full stop, or bytes that are not UTF-8, count as no
  // extension.
  if (!extension || !utf8::is_valid(*extension)) return std::unexpected("File has no extension");
  if (contains(BLOCKED_EXTENSIONS, utf8::lower_case(*extension))) {
    return std::unexpected("File type '." + *extension +
                           "' is blocked for security reasons. This file type cannot be opened "
                           "through Vellora.");
  }
  if (!is_whitelisted_extension(*extension)) {
    return std::unexpected("File type '." + *extension +
                           "' is not supported. Allowed types: " + allowed_types_description());
  }
  return canonical;
}

}  // namespace vellora::security
