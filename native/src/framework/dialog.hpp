#pragma once
// The native-dialog plugin's pickers: a folder or one file chosen in the desktop's own dialog.
// Each request returns at once; the dialog runs on a thread of its own and the callback is
// called exactly once on that thread, with the chosen path or with none (closed without a
// choice, or the dialog could not be shown).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vellora::framework::dialog {

struct Filter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" matches every file
};

struct FileDialogRequest {
  std::optional<std::filesystem::path> start_dir;
  std::vector<Filter> filters;
};

using PickCallback = std::function<void(std::optional<std::string> path)>;

// False when the request cannot be taken (the callback is then never called).
bool pick_folder(FileDialogRequest request, PickCallback callback);
bool pick_file(FileDialogRequest request, PickCallback callback);

}  // namespace vellora::framework::dialog
