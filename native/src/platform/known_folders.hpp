#pragma once
// The user's known folders on this platform.

#include <filesystem>
#include <optional>

namespace vellora::platform {

// $XDG_DATA_HOME, else $HOME/.local/share; none when neither can be resolved.
std::optional<std::filesystem::path> local_app_data_dir();
// $XDG_CONFIG_HOME, else $HOME/.config; none when neither can be resolved.
std::optional<std::filesystem::path> roaming_app_data_dir();
// The user's download folder, else $HOME; none when neither can be resolved.
std::optional<std::filesystem::path> download_dir();

}  // namespace vellora::platform
