#include "platform/process.hpp"

#include <sys/wait.h>

#include <glib.h>

namespace vellora::platform {

std::expected<ProcessOutput, std::string> run_process(
    const std::vector<std::string>& argv, const std::optional<std::filesystem::path>& working_dir) {
  if (argv.empty()) return std::unexpected("No program given");
  std::vector<gchar*> c_argv;
  c_argv.reserve(argv.size() + 1);
  for (const auto& arg : argv) c_argv.push_back(const_cast<gchar*>(arg.c_str()));
  c_argv.push_back(nullptr);

  gchar* out = nullptr;
  gchar* err = nullptr;
  gint wait_status = 0;
  GError* error = nullptr;
  const std::string cwd = working_dir ? working_dir->string() : std::string();
  const gboolean started =
      g_spawn_sync(working_dir ? cwd.c_str() : nullptr, c_argv.data(), nullptr,
                   static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
                   nullptr, nullptr, &out, &err, &wait_status, &error);
  if (!started) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return std::unexpected(message);
  }
  ProcessOutput result;
  result.standard_output = out ? out : "";
  result.standard_error = err ? err : "";
  g_free(out);
  g_free(err);
  result.exit_code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return result;
}

}  // namespace vellora::platform
