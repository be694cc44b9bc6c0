#pragma once
// The desktop's "open": hands a file, folder or web address to the program the user's desktop
// associates with it. Returns as soon as that program has been started; it runs on its own.

#include <expected>
#include <filesystem>
#include <string>

namespace vellora::platform {

// The file:// URI of an absolute path.
std::expected<std::string, std::string> file_uri(const std::filesystem::path& path);

// Opens the URI (web addresses exactly as given) with its default handler. Fails with the
// desktop's reason, for example when no program handles the type.
std::expected<void, std::string> open_uri(const std::string& uri);

}  // namespace vellora::platform
