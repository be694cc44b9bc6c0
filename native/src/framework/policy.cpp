/*
 * Implements the host's toolkit-free decisions: page and navigation checks on URI strings,
 * download naming, plugin call routing and the reading of a channel message. read_request runs the
 * text through the JSON library's SAX parser with a GuardedReader. The reader forwards each event
 * to the library's DOM builder while counting nesting depth and recording the envelope's keys. It
 * keeps the first refusal it meets, and only a message with no refusal is then checked for a
 * string "cmd".
 */
#include "framework/policy.hpp"

#include <functional>
#include <set>

namespace vellora::framework {
namespace {

constexpr std::string_view kShape = "expected {\"cmd\": NAME, \"args\": VALUE}";

// Every refusal the page gets back starts with this prefix.
std::string message_refusal(std::string_view what) {
  return "invalid IPC message: " + std::string(what);
}

// Builds the request as it is read and stops at the first thing the channel does not take:
// nesting deeper than any command needs (copying or answering such a value would overflow the
// stack) and an envelope that names a key twice (which one would count is a guess).
class GuardedReader {
 public:
  // The second argument turns off exceptions, so the DOM builder reports errors only through its
  // return values.
  explicit GuardedReader(nlohmann::json& result) : dom_(result, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(nlohmann::json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(nlohmann::json::number_unsigned_t value) {
    return dom_.number_unsigned(value);
  }
  bool number_float(nlohmann::json::number_float_t value, const std::string& text) {
    return dom_.number_float(value, text);
  }
  bool string(std::string& value) { return dom_.string(value); }
  bool binary(nlohmann::json::binary_t& value) { return dom_.binary(value); }
  // The depth counts open objects and arrays, so the envelope object itself is at depth 1.
  bool start_object(std::size_t size) { return deeper() && dom_.start_object(size); }
  bool key(std::string& name) {
    // Only the envelope's own keys are checked for repeats; objects nested inside args may repeat
    // keys.
    if (depth_ == 1 && !envelope_keys_.insert(name).second) {
      return refuse("the key \"" + name + "\" appears more than once");
    }
    return dom_.key(name);
  }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return deeper() && dom_.start_array(size); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  // Every syntax error gets the same refusal, which describes the expected shape.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return refuse(std::string(kShape));
  }

  const std::string& refusal() const { return refusal_; }

 private:
  bool deeper() {
    if (++depth_ <= kMaxMessageDepth) return true;
    return refuse("nested deeper than " + std::to_string(kMaxMessageDepth) + " levels");
  }
  // Only the first refusal is kept, but returning false still stops the parse each time.
  bool refuse(std::string why) {
    if (refusal_.empty()) refusal_ = message_refusal(why);
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom_;
  std::size_t depth_ = 0;
  std::set<std::string, std::less<>> envelope_keys_;
  std::string refusal_;
};

}  // namespace

bool is_app_page(std::string_view origin, std::string_view uri) {
  // The origin must be followed by '/'. So the bare origin and "ORIGINx/..." are refused, while
  // "ORIGIN/index.html" passes.
  return uri.size() > origin.size() && uri.starts_with(origin) && uri[origin.size()] == '/';
}

Navigation navigation_verdict(std::string_view origin, std::string_view uri) {
  if (is_app_page(origin, uri)) return Navigation::allow;
  // The five characters of "blob:" are dropped and the rest is checked as a page, e.g.
  // "blob:ORIGIN/id".
  if (uri.starts_with("blob:") && is_app_page(origin, uri.substr(5))) return Navigation::allow;
  if (uri.starts_with("data:")) return Navigation::download;
  return Navigation::ignore;
}

std::filesystem::path unique_download_path(const std::filesystem::path& dir,
                                           std::string_view suggested) {
  // Only the last component is kept, so "../x/report.pdf" gives "report.pdf"; an empty result, "."
  // or ".." becomes "download".
  std::filesystem::path name = std::filesystem::path(std::string(suggested)).filename();
  if (name.empty() || name == "." || name == "..") name = "download";
  std::filesystem::path candidate = dir / name;
  const std::string stem = name.stem().string();
  const std::string extension = name.extension().string();
  // symlink_status makes a dangling symlink count as taken. Numbering starts at 2, giving
  // "report.pdf", then "report (2).pdf", then "report (3).pdf".
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n) {
    candidate = dir / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return candidate;
}

std::optional<PluginCommand> parse_plugin_command(std::string_view name) {
  constexpr std::string_view prefix = "plugin:";
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = name.substr(prefix.size());
  const auto bar = rest.find('|');
  // Without a bar the whole rest is the group and the command is empty, e.g. "plugin:window" gives
  // {"window", ""}; only the first bar splits.
  if (bar == std::string_view::npos) return PluginCommand{std::string(rest), ""};
  return PluginCommand{std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
}

std::expected<Request, std::string> read_request(std::string_view text) {
  // No JSON text holds a raw NUL, and the reader would take one for the end of the text.
  if (text.find('\0') != std::string_view::npos) return std::unexpected(message_refusal(kShape));
  nlohmann::json message;
  GuardedReader reader(message);
  // The return value is not needed because every failure leaves a refusal in the reader.
  nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
  if (!reader.refusal().empty()) return std::unexpected(reader.refusal());
  // A message that is not an object, e.g. a bare array, has no "cmd" and gets the shape refusal.
  const auto name = message.is_object() ? message.find("cmd") : message.end();
  if (name == message.end() || !name->is_string()) return std::unexpected(message_refusal(kShape));
  // The name is moved out of the parsed message. args starts as an empty object and is replaced,
  // whatever its type, when the message has one.
  Request request{std::move(name->get_ref<std::string&>()), nlohmann::json::object()};
  if (auto args = message.find("args"); args != message.end()) request.args = std::move(*args);
  return request;
}

}  // namespace vellora::framework
