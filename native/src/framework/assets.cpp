/*
 * Serves the embedded assets. get finds the first entry whose key matches exactly and inflates its
 * Brotli bytes, and content_type_for picks a MIME type from the key's ending.
 */
#include "framework/assets.hpp"

#include <array>
#include <utility>

#include <brotli/decode.h>

namespace vellora::framework {

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::get(std::string_view key) const {
  for (const EmbeddedAsset& asset : table_) {
    if (asset.key != key) continue;
    // A fresh decoder for each call keeps calls independent of one another.
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 64 * 1024> chunk{};
    size_t available_in = asset.brotli.size();
    const std::uint8_t* next_in = asset.brotli.data();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // Decodes in 64 KiB pieces and appends whatever each step wrote. It stops once the decoder no
    // longer asks for output room, so truncated input ends with a result other than success.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      size_t available_out = chunk.size();
      std::uint8_t* next_out = chunk.data();
      result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                             &next_out, nullptr);
      out.insert(out.end(), chunk.data(), next_out);
    }
    BrotliDecoderDestroyInstance(state);
    // Corrupt or truncated data gives nullopt, just as a missing key does.
    if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

std::string_view content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".map", "application/json"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
  }};
  for (const auto& [extension, type] : kTypes) {
    // Matched by suffix and case-sensitively, so "app.JS" falls through to the octet-stream
    // default.
    if (key.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace vellora::framework
