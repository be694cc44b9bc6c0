/*
 * Backs the shared test helpers: temporary folders that remove themselves, environment overrides
 * that restore the earlier value, small file helpers, a UUID v4 shape check, and calls whose
 * answers are captured. make_call wires a Reply that fulfils a shared promise, and Call::wait
 * blocks on that promise's future until the answer arrives or the time-out passes.
 */
#include "support/support.hpp"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vellora::testing {

TempDir::TempDir() {
  std::random_device random;
  // Each name joins a random number with the attempt count; create_directory returns false when
  // the name is taken, so a clash tries again, up to 100 times before throwing.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("vellora-test-" + std::to_string(random()) + std::to_string(attempt));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Read-only folders made by a test must not keep their content alive.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  // Errors go to ignored, since a throw from a destructor would end the program.
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The earlier value is kept, so the destructor can restore it, or unset a variable that did not
  // exist before.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

// Checks each position: hyphens exactly at indices 8, 13, 18 and 23, lower-case hex digits
// elsewhere, then the version digit at index 14 must be 4 and the variant digit at index 19 one of
// 8, 9, a or b.
bool is_uuid_v4(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen != (id[i] == '-')) return false;
    if (!hyphen && std::string_view("0123456789abcdef").find(id[i]) == std::string_view::npos) {
      return false;
    }
  }
  return id[14] == '4' && std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  // Missing parent folders are made first; binary mode keeps line ends exactly as given.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  // getline drops each line feed, and a last line without one still counts.
  std::istringstream in(read_file(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void write_executable(const std::filesystem::path& path, const std::string& content) {
  write_file(path, content);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

framework::Outcome Call::wait(std::chrono::milliseconds timeout) {
  // A promise hands out its future only once, so wait can be called only once per Call.
  auto future = answer->get_future();
  if (future.wait_for(timeout) != std::future_status::ready) {
    throw std::runtime_error("the call was not answered in time");
  }
  return future.get();
}

Call make_call(std::string command, nlohmann::json args, framework::AppHandle app) {
  // Shared with the reply, so the promise outlives the Call; set_value may run only once, so the
  // reply must be invoked at most once.
  auto answer = std::make_shared<std::promise<framework::Outcome>>();
  framework::Reply reply(
      [answer](framework::Outcome outcome) { answer->set_value(std::move(outcome)); });
  return Call{framework::Invoke{std::move(command), std::move(args), std::move(app), reply},
              answer};
}

}  // namespace vellora::testing
