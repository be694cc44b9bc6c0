#pragma once
// Shared helpers for the native tests: real temporary folders, environment overrides and calls
// that capture their answer.

#include <chrono>
#include <expected>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/task.hpp"
#include "framework/invoke.hpp"

namespace vellora::testing {

// The refusal of an outcome that should have failed. When it holds a value instead, the test
// fails readably (rather than crashing on the missing error) and the refusal reads as empty.
template <class T, class E>
E refusal(const std::expected<T, E>& outcome) {
  if (outcome.has_value()) {
    ADD_FAILURE() << "expected a refusal, but the outcome holds a value";
    return E{};
  }
  return outcome.error();
}

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const {
    return path_ / child;
  }

 private:
  std::filesystem::path path_;
};

// Sets (or, with no value, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// 8-4-4-4-12 lower-case hexadecimal digits, version 4, RFC 4122 variant.
bool is_uuid_v4(std::string_view id);

void write_file(const std::filesystem::path& path, const std::string& content);
std::string read_file(const std::filesystem::path& path);
// The file's lines without their line ends; none for a missing file.
std::vector<std::string> read_lines(const std::filesystem::path& path);
// A program that only the owner may read, change and run (a script with its #! line).
void write_executable(const std::filesystem::path& path, const std::string& content);

// A call whose answer can be awaited from the test.
struct Call {
  framework::Invoke invoke;
  std::shared_ptr<std::promise<framework::Outcome>> answer;
  // Waits for the answer (fails the test's expectation by throwing after the time-out).
  framework::Outcome wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
};

Call make_call(std::string command, nlohmann::json args = nlohmann::json::object(),
               framework::AppHandle app = {});

}  // namespace vellora::testing
