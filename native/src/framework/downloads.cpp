/*
 * Hooks the web context's download-started signal so that each download picks its own destination
 * in the user's download folder. The download is cancelled when that folder is unknown or its path
 * has no file URI.
 */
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
    // Returning TRUE tells WebKit the destination has been decided, so it applies no default of
    // its own.
    return TRUE;
  }
  std::error_code ignored;
  // Errors are ignored here; the destination is still set.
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

void save_downloads(Application::State& app) {
  app.connections.emplace_back(app.web_context.get(), "download-started",
                               G_CALLBACK(on_download_started), nullptr);
}

}  // namespace vellora::framework
