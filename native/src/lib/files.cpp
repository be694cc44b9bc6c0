/*
 * Backs the file commands. Each command reads its text arguments by name, returns an argument
 * error unchanged, and otherwise passes the text to a function in vellora::files whose result
 * answer() turns into the reply. Opening a file goes through security::validate_file_path and the
 * desktop's URI handler, with xdg-open as the fallback. Showing a file calls the FileManager1
 * D-Bus interface through dbus-send. The two listings share folder_entries and sorted_names and
 * differ only in the test each entry must pass.
 */
#include "lib/files.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/utf8.hpp"
#include "lib/args.hpp"
#include "platform/open.hpp"
#include "platform/process.hpp"
#include "security/file_rules.hpp"

namespace vellora::files {
namespace {

namespace fs = std::filesystem;
using security::PathKind;

bool has_web_scheme(std::string_view url) {
  const auto starts_with = [url](std::string_view prefix) {
    return url.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), url.begin(), [](char p, char u) {
             return p == (u >= 'A' && u <= 'Z' ? static_cast<char>(u - 'A' + 'a') : u);
           });
  };
  return starts_with("http://") || starts_with("https://");
}

// The entries of an existing folder, in the order the system delivers them. A read error part
// way through ends the listing with what was read so far.
std::expected<std::vector<fs::path>, std::string> folder_entries(const std::string& directory) {
  // An empty path_kind means nothing exists there. A file also passes this check and is then
  // refused by the iterator below.
  if (!security::path_kind(directory)) {
    return std::unexpected("Directory not found: " + directory);
  }
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) return std::unexpected("Failed to read directory: " + error.message());
  std::vector<fs::path> entries;
  // increment() sets error on failure, which ends the loop. The error itself is not reported.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    entries.push_back(it->path());
  }
  return entries;
}

// The names (valid UTF-8, with an extension) of the entries that pass the test, in byte order
// (case-sensitive).
template <class Keep>
std::vector<std::string> sorted_names(const std::vector<fs::path>& entries, Keep keep) {
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    std::string name = entry.filename().string();
    // Names that are not valid UTF-8 are skipped without notice.
    if (!utf8::is_valid(name)) continue;
    // Entries whose name has no extension are dropped before keep is asked.
    const auto extension = security::extension_of(name);
    if (!extension || !keep(entry, *extension)) continue;
    names.push_back(std::move(name));
  }
  // std::sort compares bytes, so "B.txt" comes before "a.txt".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

Text open_path(const std::string& path) {
  // The canonical path, or the validator's refusal text passed through unchanged.
  auto canonical = security::validate_file_path(path);
  if (!canonical) return std::unexpected(canonical.error());
  const std::string text = canonical->string();
  if (!utf8::is_c_text(text)) return std::unexpected(std::string("Invalid path encoding"));

  const auto uri = platform::file_uri(*canonical);
  // If building the URI or opening it fails, the path goes on to xdg-open.
  if (uri && platform::open_uri(*uri)) return "Successfully opened: " + text;

  // No handler for the type: let the desktop's own opener try.
  auto fallback = platform::run_process({"xdg-open", text});
  // Failing to start the process and the process exiting with a non-zero status give different
  // texts.
  if (!fallback) return std::unexpected("Failed to execute fallback command: " + fallback.error());
  if (fallback->exit_code != 0) {
    // Standard error is converted lossily, since it need not be valid UTF-8.
    return std::unexpected("Failed to open file: " + utf8::lossy(fallback->standard_error));
  }
  return "Successfully opened (via fallback): " + text;
}

Text open_web_address(const std::string& url) {
  if (!has_web_scheme(url)) {
    return std::unexpected(
        std::string("Failed to open URL: only http and https addresses can be opened"));
  }
  auto opened = platform::open_uri(url);
  if (!opened) return std::unexpected("Failed to open URL: " + opened.error());
  return "Successfully opened URL: " + url;
}

Text show_in_file_manager(const std::string& file) {
  // Only existence is checked here; the path does not go through validate_file_path.
  if (!security::path_kind(file)) return std::unexpected("File not found: " + file);

  // A URI needs an absolute path; the page's relative path is taken from the current folder.
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  if (error) return std::unexpected("Failed to execute explorer command: " + error.message());
  auto uri = platform::file_uri(absolute);
  if (!uri) return std::unexpected("Failed to execute explorer command: " + uri.error());
  // dbus-send splits array items at commas; an escaped comma names the same file.
  std::string item;
  for (char c : *uri) item += c == ',' ? std::string("%2C") : std::string(1, c);

  auto shown = platform::run_process(
      {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
       "--type=method_call", "/org/freedesktop/FileManager1",
       "org.freedesktop.FileManager1.ShowItems", "array:string:" + item, "string:"});
  if (!shown) return std::unexpected("Failed to execute explorer command: " + shown.error());
  return "Successfully opened folder and highlighted ORDX file: " + file;
}

std::string path_kind_name(const std::string& path) {
  const auto kind = security::path_kind(path);
  // An empty kind gives "not_found"; PathKind::other breaks out of the switch to "unknown".
  if (!kind) return "not_found";
  switch (*kind) {
    case PathKind::file:
      return "file";
    case PathKind::folder:
      return "folder";
    case PathKind::other:
      break;
  }
  return "unknown";
}

std::expected<std::vector<std::string>, std::string> names_with_extension(
    const std::string& directory, const std::string& extension) {
  // The folder is read first, so a missing folder is reported even when the extension would also
  // be refused.
  auto entries = folder_entries(directory);
  if (!entries) return std::unexpected(entries.error());
  // Both sides are lower-cased: an extension argument of "PDF" matches "Report.Pdf". The refusal
  // still quotes the extension as it was sent.
  const std::string wanted = utf8::lower_case(extension);
  if (!security::is_whitelisted_extension(wanted)) {
    return std::unexpected("File type '." + extension +
                           "' is not allowed. Security policy restricts file types to: " +
                           security::allowed_types_description());
  }
  // Only the name counts here: a folder named like a file is listed too.
  return sorted_names(*entries, [&](const fs::path&, const std::string& entry_extension) {
    return utf8::lower_case(entry_extension) == wanted;
  });
}

std::expected<std::vector<std::string>, std::string> allowed_file_names(
    const std::string& directory) {
  auto entries = folder_entries(directory);
  if (!entries) return std::unexpected(entries.error());
  // Each entry must be a file by path_kind, so folders are left out. Its extension is tested as
  // spelled in the name.
  return sorted_names(*entries, [](const fs::path& entry, const std::string& entry_extension) {
    return security::path_kind(entry.string()) == PathKind::file &&
           security::is_whitelisted_extension(entry_extension);
  });
}

}  // namespace vellora::files

namespace vellora::commands {

using security::PathKind;

CommandResult open_file(const Invoke& call) {
  // Argument errors from args::text are returned unchanged, and the path is passed through as
  // sent.
  auto path = args::text(call, "path");
  if (!path) return std::unexpected(path.error());
  return answer(files::open_path(*path));
}

CommandResult open_url(const Invoke& call) {
  auto url = args::text(call, "url");
  if (!url) return std::unexpected(url.error());
  return answer(files::open_web_address(*url));
}

CommandResult launch_ordx_file(const Invoke& call) {
  auto file = args::text(call, "filePath");
  if (!file) return std::unexpected(file.error());
  return answer(files::show_in_file_manager(*file));
}

CommandResult check_folder_exists(const Invoke& call) {
  auto path = args::text(call, "folderPath");
  if (!path) return std::unexpected(path.error());
  // False both when nothing exists and when the path is not a folder.
  return Value(security::path_kind(*path) == PathKind::folder);
}

CommandResult check_file_exists(const Invoke& call) {
  auto path = args::text(call, "filePath");
  if (!path) return std::unexpected(path.error());
  return Value(security::path_kind(*path) == PathKind::file);
}

CommandResult check_path_exists(const Invoke& call) {
  auto path = args::text(call, "pathString");
  if (!path) return std::unexpected(path.error());
  // Answers one of the four texts from path_kind_name.
  return Value(files::path_kind_name(*path));
}

CommandResult get_files_by_extension(const Invoke& call) {
  auto directory = args::text(call, "directory");
  if (!directory) return std::unexpected(directory.error());
  auto extension = args::text(call, "extension");
  if (!extension) return std::unexpected(extension.error());
  return answer(files::names_with_extension(*directory, *extension));
}

CommandResult get_whitelisted_files(const Invoke& call) {
  auto directory = args::text(call, "directory");
  if (!directory) return std::unexpected(directory.error());
  return answer(files::allowed_file_names(*directory));
}

}  // namespace vellora::commands
