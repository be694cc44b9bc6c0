/*
 * Starts a program from an argument vector with GIO's subprocess launcher, piping both output
 * streams, then waits for it while draining both pipes. It returns the exit code together with
 * everything the program wrote. An empty argument vector, a failure to start or a failure to read
 * comes back as error text.
 */
#include "platform/process.hpp"

#include <gio/gio.h>

#include "base/glib.hpp"

namespace vellora::platform {
namespace {

// Every byte the child wrote, NULs included.
std::string bytes_text(GBytes* bytes) {
  if (bytes == nullptr) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // The data pointer may be null when the buffer is empty; the size is then zero, so the result is
  // an empty string.
  return std::string(data != nullptr ? data : "", size);
}

}  // namespace

std::expected<ProcessOutput, std::string> run_process(
    const std::vector<std::string>& argv, const std::optional<std::filesystem::path>& working_dir) {
  if (argv.empty()) return std::unexpected("No program given");
  std::vector<const gchar*> c_argv;
  c_argv.reserve(argv.size() + 1);
  for (const auto& arg : argv) c_argv.push_back(arg.c_str());
  // The launcher reads a NULL-terminated array; these pointers stay valid while argv is unchanged.
  c_argv.push_back(nullptr);

  // Standard input is /dev/null; the program is looked up on PATH as it is now.
  Ref<GSubprocessLauncher> launcher =
      Ref<GSubprocessLauncher>::adopt(g_subprocess_launcher_new(static_cast<GSubprocessFlags>(
          G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE)));
  if (working_dir) g_subprocess_launcher_set_cwd(launcher.get(), working_dir->c_str());
  GError* error = nullptr;
  auto child =
      Ref<GSubprocess>::adopt(g_subprocess_launcher_spawnv(launcher.get(), c_argv.data(), &error));
  if (!child) return std::unexpected(take_error_text(error));

  GBytes* out = nullptr;
  GBytes* err = nullptr;
  // Both pipes are read together, so a child that fills one pipe cannot stall while the other is
  // being read.
  const gboolean read = g_subprocess_communicate(child.get(), nullptr, nullptr, &out, &err, &error);
  // Ownership of both buffers is taken before the failure check, so they are freed on either path.
  Unique<GBytes, g_bytes_unref> out_owner(out);
  Unique<GBytes, g_bytes_unref> err_owner(err);
  if (!read) return std::unexpected(take_error_text(error));

  ProcessOutput result;
  result.standard_output = bytes_text(out);
  result.standard_error = bytes_text(err);
  result.exit_code =
      g_subprocess_get_if_exited(child.get()) ? g_subprocess_get_exit_status(child.get()) : -1;
  return result;
}

}  // namespace vellora::platform
