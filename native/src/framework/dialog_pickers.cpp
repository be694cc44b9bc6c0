// The pickers of the dialog plugin, shown by zenity. The caller's thread may block right after
// the request (it cannot draw a dialog then), so each dialog is a child process watched by a
// thread of its own.

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "framework/dialog.hpp"
#include "platform/process.hpp"

namespace vellora::framework::dialog {
namespace {

// "pdf" -> "*.[pP][dD][fF]": zenity's patterns are case-sensitive, extensions are not.
std::string pattern_for(const std::string& extension) {
  if (extension == "*") return extension;
  std::string pattern = "*.";
  for (char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

std::vector<std::string> zenity_arguments(bool folder, const FileDialogRequest& request) {
  std::vector<std::string> argv{"zenity", "--file-selection"};
  if (folder) argv.emplace_back("--directory");
  if (request.start_dir) {
    std::string start = request.start_dir->string();
    // zenity opens inside a folder only when its name ends in a slash.
    std::error_code ignored;
    if (std::filesystem::is_directory(*request.start_dir, ignored) && !start.ends_with('/')) {
      start += '/';
    }
    argv.push_back("--filename=" + start);
  }
  for (const auto& filter : request.filters) {
    std::string argument = "--file-filter=" + filter.name + " |";
    for (const auto& extension : filter.extensions) argument += " " + pattern_for(extension);
    argv.push_back(std::move(argument));
  }
  return argv;
}

bool show(bool folder, const FileDialogRequest& request, PickCallback callback) {
  try {
    std::thread([argv = zenity_arguments(folder, request), callback = std::move(callback)] {
      std::optional<std::string> chosen;
      auto ended = platform::run_process(argv);
      if (ended && ended->exit_code == 0) {
        std::string path = std::move(ended->standard_output);
        if (path.ends_with('\n')) path.pop_back();
        if (!path.empty()) chosen = std::move(path);
      }
      callback(std::move(chosen));
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace

bool pick_folder(FileDialogRequest request, PickCallback callback) {
  return show(true, request, std::move(callback));
}

bool pick_file(FileDialogRequest request, PickCallback callback) {
  return show(false, request, std::move(callback));
}

}  // namespace vellora::framework::dialog
