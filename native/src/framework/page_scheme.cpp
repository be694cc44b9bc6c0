/*
 * Serves the application's pages on a custom URI scheme named by the package name.
 * register_page_scheme passes a pointer to the application state into serve. serve accepts only
 * URIs under app.origin, unescapes the path into a key and asks the asset provider for the
 * decompressed bytes. Any miss gets an empty 404 text/plain response; a hit gets 200 with the
 * content type of the key's extension.
 */
#include <string>

#include <libsoup/soup.h>

#include "framework/assets.hpp"
#include "framework/host.hpp"

namespace vellora::framework {
namespace {

void finish(WebKitURISchemeRequest* request, GBytes* body, int status, const char* phrase,
            std::string_view content_type) {
  // The stream holds its own reference to body, so the caller may drop its reference once this
  // returns.
  auto stream = Ref<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body));
  auto response = Ref<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  webkit_uri_scheme_response_set_status(response.get(), status, phrase);
  const std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  // The type also goes into the headers, where the page's fetch() reads it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes them
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The key is the request's path alone: the fonts are referenced with a query string.
void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* app = static_cast<const Application::State*>(data);
  std::optional<std::vector<std::uint8_t>> asset;
  std::string key;
  // A URI outside app.origin gets the 404 even when its path names an asset.
  if (is_app_page(app->origin, webkit_uri_scheme_request_get_uri(request))) {
    Unique<char, g_free> path(
        g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr));
    // When unescaping fails, the key stays empty.
    if (path) key = path.get();
    asset = app->context.assets->get(key);
  }
  if (!asset) {
    Unique<GBytes, g_bytes_unref> empty(g_bytes_new(nullptr, 0));
    finish(request, empty.get(), 404, "Not Found", "text/plain");
    return;
  }
  // Taken before the move, which leaves *asset empty.
  const std::size_t size = asset->size();
  // Moved to the heap so the GBytes owns the pixels of the vector without copying it; the lambda
  // frees it when the last reference drops.
  auto* bytes = new std::vector<std::uint8_t>(std::move(*asset));
  Unique<GBytes, g_bytes_unref> body(g_bytes_new_with_free_func(
      bytes->data(), size,
      [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); }, bytes));
  finish(request, body.get(), 200, "OK", content_type_for(key));
}

}  // namespace

void register_page_scheme(Application::State& app) {
  const std::string scheme = app.context.package_info.package_name;
  // No destroy notify is given, so the state behind &app must outlive the web context's use of the
  // scheme.
  webkit_web_context_register_uri_scheme(app.web_context.get(), scheme.c_str(), serve, &app,
                                         nullptr);
  // Secure and CORS-enabled: the module script and the fonts are fetched in CORS mode.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(app.web_context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vellora::framework
