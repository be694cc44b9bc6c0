#pragma once
// What the host lets in and out, decided without the toolkit so that each rule can be checked
// on its own: which addresses a web view may show, which messages the command channel takes,
// how a call name is routed, and where a download is saved.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vellora::framework {

enum class Navigation { allow, download, ignore };
// Pages of the origin and blob: URLs made by them are allowed; a data: URL is only ever saved
// as a download; everything else stays out of the web view.
Navigation navigation_verdict(std::string_view origin, std::string_view uri);
// True when the URI is a page of the origin.
bool is_app_page(std::string_view origin, std::string_view uri);

// The page's message: {"cmd": NAME, "args": VALUE}, args an empty object when absent.
struct Request {
  std::string command;
  nlohmann::json args;
};
// Messages nested deeper than this are refused; no command takes more than a few levels.
inline constexpr std::size_t kMaxMessageDepth = 256;
// Reads one message of the channel; the refusal is the text the page gets back.
std::expected<Request, std::string> read_request(std::string_view text);

struct PluginCommand {
  std::string group;
  std::string command;
};
// "plugin:GROUP|COMMAND" → its parts; any other name is an application command.
std::optional<PluginCommand> parse_plugin_command(std::string_view name);

// DIR/NAME, or DIR/"STEM (2)EXT", "STEM (3)EXT" ... for the first name not yet taken. The
// suggested name is reduced to its last component.
std::filesystem::path unique_download_path(const std::filesystem::path& dir,
                                           std::string_view suggested);

}  // namespace vellora::framework
