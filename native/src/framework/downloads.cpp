#include <filesystem>
#include <system_error>

#include "framework/host.hpp"
#include "platform/known_folders.hpp"

namespace vellora::framework {
namespace {

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const auto dir = platform::download_dir();
  if (!dir) {
    webkit_download_cancel(download);
    return TRUE;
  }
  std::error_code ignored;
  std::filesystem::create_directories(*dir, ignored);
  const std::string path = unique_download_path(*dir, suggested ? suggested : "").string();
  Unique<gchar, g_free> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  // The handler needs no data of ours, so it may stay until the download is finalized.
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

std::filesystem::path unique_download_path(const std::filesystem::path& dir,
                                           std::string_view suggested) {
  std::filesystem::path name = std::filesystem::path(std::string(suggested)).filename();
  if (name.empty() || name == "." || name == "..") name = "download";
  std::filesystem::path candidate = dir / name;
  const std::string stem = name.stem().string();
  const std::string extension = name.extension().string();
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n) {
    candidate = dir / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return candidate;
}

void save_downloads(Application::State& app) {
  app.connections.emplace_back(app.web_context.get(), "download-started",
                               G_CALLBACK(on_download_started), nullptr);
}

}  // namespace vellora::framework
