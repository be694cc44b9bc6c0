/*
 * Loads and saves the application settings file, a JSON record of an optional default project
 * folder and an auto-backup flag, and serves the two commands that read and change it. Reader
 * checks fields and types in one streaming pass as the parser reports them. Loading creates the
 * file with defaults when it is absent. Saving serializes the record and swaps it in through a
 * temporary sibling file under a process-wide lock, clearing temporaries left by interrupted
 * writes first.
 */
#include "lib/app_config.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/utf8.hpp"
#include "lib/args.hpp"
#include "platform/known_folders.hpp"
#include "security/file_rules.hpp"

namespace vellora::app_config {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the record while the text is being parsed, so that a repeated key is seen (a parsed
// object would keep only its last value) and the first fault in the text is the one reported.
class Reader {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  // sax_parse calls this object's handlers in document order and stops at the first one that
  // returns false; error_ then holds that handler's message, otherwise config_ holds the fields
  // read.
  std::expected<AppConfig, std::string> read(std::string_view text) {
    if (!json::sax_parse(text, this)) return std::unexpected(error_);
    return config_;
  }

  bool null() { return value(json(nullptr)); }
  bool boolean(bool v) { return value(json(v)); }
  bool number_integer(number_integer_t v) { return value(json(v)); }
  bool number_unsigned(number_unsigned_t v) { return value(json(v)); }
  bool number_float(number_float_t v, const string_t&) { return value(json(v)); }
  bool string(string_t& v) { return value(json(v)); }
  bool binary(binary_t&) { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) { return open(Form::object); }
  bool start_array(std::size_t) { return open(Form::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  // Only keys of the top-level object matter; nested keys return early without touching slot_. A
  // known key is accepted once: in {"auto_backup": true, "auto_backup": false} the second key
  // fails before its value is read, while an unknown key only sets slot_ so its value is skipped.
  bool key(string_t& name) {
    if (depth_ != 1) return true;
    if (name == "default_project_folder") {
      if (seen_folder_) return fail("duplicate field `default_project_folder`");
      seen_folder_ = true;
      slot_ = Slot::folder;
    } else if (name == "auto_backup") {
      if (seen_backup_) return fail("duplicate field `auto_backup`");
      seen_backup_ = true;
      slot_ = Slot::backup;
    } else {
      slot_ = Slot::skip;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    return fail(e.what());
  }

 private:
  enum class Form { object, array };
  enum class Slot { folder, backup, skip };
  static constexpr std::size_t kFields = 2;

  bool fail(std::string error) {
    error_ = std::move(error);
    return false;
  }

  // Which field the member or element starting now belongs to.
  Slot member() {
    // In array form the position decides: element 0 is the folder, 1 the flag, and later ones are
    // skipped but still counted in elements_, which close() checks. In object form the last key
    // seen decides.
    if (form_ == Form::array) {
      std::size_t index = elements_++;
      return index == 0 ? Slot::folder : index == 1 ? Slot::backup : Slot::skip;
    }
    return slot_;
  }

  bool value(const json& found) {
    // A scalar at depth 0 is the whole document, so the text 5 gives "invalid type: integer `5`,
    // expected struct AppConfig". Values deeper than 1 sit inside a skipped member's container and
    // are ignored.
    if (depth_ == 0) return fail(args::invalid_type(found, "struct AppConfig"));
    if (depth_ > 1) return true;
    switch (member()) {
      case Slot::folder:
        // A null folder leaves the field unset, but a null auto_backup is refused as not a
        // boolean.
        if (found.is_null()) return true;
        if (!found.is_string()) return fail(args::invalid_type(found, "a string"));
        config_.default_project_folder = found.get<std::string>();
        return true;
      case Slot::backup:
        if (!found.is_boolean()) return fail(args::invalid_type(found, "a boolean"));
        config_.auto_backup = found.get<bool>();
        return true;
      case Slot::skip:
        return true;
    }
    return true;
  }

  // The first container sets the record's form. A container opened as a direct member is refused
  // if it lands in the folder or flag slot, reported with an empty object or array as the found
  // value, e.g. "invalid type: map, expected a string"; under a skipped member it is entered and
  // its contents ignored.
  bool open(Form form) {
    if (depth_ == 0) {
      form_ = form;
    } else if (depth_ == 1) {
      const json found = form == Form::object ? json::object() : json::array();
      switch (member()) {
        case Slot::folder:
          return fail(args::invalid_type(found, "a string"));
        case Slot::backup:
          return fail(args::invalid_type(found, "a boolean"));
        case Slot::skip:
          break;
      }
    }
    ++depth_;
    return true;
  }

  bool close() {
    // Only the close of the outermost container checks completeness. An object needs auto_backup
    // while the folder may be absent; an array needs exactly two elements, so [null] gives
    // "invalid length 1, expected struct AppConfig with 2 elements" and [null, true, 0] gives
    // length 3 with "expected fewer elements in array".
    if (--depth_ != 0) return true;
    if (form_ == Form::object) {
      if (!seen_backup_) return fail("missing field `auto_backup`");
      return true;
    }
    if (elements_ < kFields) {
      return fail("invalid length " + std::to_string(elements_) +
                  ", expected struct AppConfig with 2 elements");
    }
    if (elements_ > kFields) {
      return fail("invalid length " + std::to_string(elements_) +
                  ", expected fewer elements in array");
    }
    return true;
  }

  AppConfig config_;
  std::string error_;
  Form form_ = Form::object;
  std::size_t depth_ = 0;
  Slot slot_ = Slot::skip;
  std::size_t elements_ = 0;
  bool seen_folder_ = false;
  bool seen_backup_ = false;
};

std::string system_error_text(int error) {
  return std::system_category().message(error);
}

std::expected<fs::path, std::string> app_config_path() {
  auto roaming = platform::roaming_app_data_dir();
  if (!roaming) return std::unexpected(std::string("Failed to get config directory"));
  return *roaming / "Vellora" / "config.json";
}

std::expected<std::string, std::string> read_file(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(system_error_text(errno));
  std::string content;
  char buffer[8192];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried; on any other failure errno is saved before close,
    // which may overwrite it.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      return std::unexpected(system_error_text(error));
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // The check runs on the whole content once fully read, so a failing file yields this message
  // rather than a parse error.
  if (!utf8::is_c_text(content)) {
    return std::unexpected(std::string("stream did not contain valid UTF-8"));
  }
  return content;
}

constexpr std::string_view kTempSuffix = ".XXXXXX";

// A temporary sibling of the file as replace_file names them: NAME. and six letters or digits.
bool is_temp_sibling(const fs::path& file, const fs::path& candidate) {
  const std::string prefix = file.filename().string() + ".";
  const std::string name = candidate.filename().string();
  // The length must be the prefix plus six: for config.json the prefix config.json. has 12
  // characters, so config.json.a1B2c3 (18) matches and config.json.tmp (15) does not.
  if (name.size() != prefix.size() + kTempSuffix.size() - 1 || !name.starts_with(prefix)) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A write that was cut short (the program killed between creating its temporary file and the
// rename) leaves that file behind; the next write clears such leftovers away.
void remove_stale_temp_files(const fs::path& file) {
  std::error_code error;
  // Both calls take an error code, so an unreadable folder or an undeletable leftover is passed
  // over and the save goes on.
  for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
    if (is_temp_sibling(file, entry.path())) fs::remove(entry.path(), error);
  }
}

// Writes a sibling temporary file and renames it over the target, so that the file is always
// either the old or the new document, never a part of one. Writes run one at a time, so that
// clearing leftovers never takes away the temporary file of a write in progress.
std::expected<void, std::string> replace_file(const fs::path& path, std::string_view content) {
  // The lock is static, so it serialises writes only within this process.
  static std::mutex writing;
  std::lock_guard one_at_a_time(writing);
  remove_stale_temp_files(path);
  std::string temp = path.string() + std::string(kTempSuffix);
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(system_error_text(errno));
  int error = 0;
  for (std::size_t done = 0; done < content.size() && error == 0;) {
    ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno != EINTR) error = errno;
    if (put > 0) done += static_cast<std::size_t>(put);
  }
  // fsync before the rename puts the new bytes on disk before the name points at them. The first
  // error among write, fsync, close and rename is the one kept and reported, and the temporary
  // file is then unlinked.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return std::unexpected(system_error_text(error));
  }
  return {};
}

std::expected<void, std::string> save_app_config(const AppConfig& config) {
  auto path = app_config_path();
  if (!path) return std::unexpected(path.error());
  std::error_code error;
  fs::create_directories(path->parent_path(), error);
  if (error) return std::unexpected("Failed to create config directory: " + error.message());
  std::string text;
  try {
    // dump throws when a string holds invalid UTF-8, such as a folder path with bad bytes, so the
    // failure becomes an error result here.
    text = config.to_json().dump(2);
  } catch (const json::exception& e) {
    return std::unexpected("Failed to serialize config: " + std::string(e.what()));
  }
  if (auto written = replace_file(*path, text); !written) {
    return std::unexpected("Failed to write config file: " + written.error());
  }
  return {};
}

std::expected<AppConfig, std::string> load_app_config() {
  auto path = app_config_path();
  if (!path) return std::unexpected(path.error());
  std::error_code error;
  // A file that does not exist is written with the defaults (no folder, auto_backup true), and
  // those defaults are returned.
  if (!fs::exists(fs::status(*path, error))) {
    AppConfig defaults;
    if (auto saved = save_app_config(defaults); !saved) return std::unexpected(saved.error());
    return defaults;
  }
  auto text = read_file(*path);
  if (!text) return std::unexpected("Failed to read config file: " + text.error());
  auto config = parse_app_config(*text);
  if (!config) return std::unexpected("Failed to parse config file: " + config.error());
  return config;
}

}  // namespace

Value AppConfig::to_json() const {
  Value object = Value::object();
  object["default_project_folder"] = optional_value(default_project_folder);
  object["auto_backup"] = auto_backup;
  return object;
}

std::expected<AppConfig, std::string> parse_app_config(std::string_view text) {
  return Reader().read(text);
}

}  // namespace vellora::app_config

namespace vellora::commands {

CommandResult get_app_configuration(const Invoke&) {
  auto config = app_config::load_app_config();
  if (!config) return std::unexpected(config.error());
  return config->to_json();
}

CommandResult update_app_configuration(const Invoke& call) {
  // An absent or null defaultProjectFolder leaves the stored folder unchanged, but the file is
  // still rewritten.
  auto folder = args::optional_text(call, "defaultProjectFolder");
  if (!folder) return std::unexpected(folder.error());

  // An unreadable or unparsable file is replaced rather than blocking the update.
  app_config::AppConfig config = app_config::load_app_config().value_or(app_config::AppConfig{});
  if (*folder) {
    // A given path must be reported as a folder by security::path_kind; otherwise nothing is
    // saved.
    if (security::path_kind(**folder) != security::PathKind::folder) {
      return std::unexpected("Folder not found: " + **folder);
    }
    config.default_project_folder = **folder;
  }
  if (auto saved = app_config::save_app_config(config); !saved) {
    return std::unexpected(saved.error());
  }
  return Value("Configuration updated successfully");
}

}  // namespace vellora::commands
