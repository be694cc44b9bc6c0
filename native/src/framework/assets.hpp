#pragma once
// The front end's files as the program carries them: a table from key ("/index.html",
// "/assets/index-1a2b3c4d.js") to Brotli-compressed bytes, fixed at build time.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vellora::framework {

struct EmbeddedAsset {
  std::string_view key;
  std::span<const std::uint8_t> brotli;
};

class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  // The uncompressed bytes of the asset, or none when the key is unknown or does not decompress.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  // "'sha256-BASE64'" for every script asset.
  virtual std::span<const std::string_view> script_hashes() const = 0;
  // The hash sources of a page's inline scripts (the entry page has none).
  virtual std::span<const std::string_view> inline_script_hashes(std::string_view page) const = 0;
};

// Refers to the table where the program holds it; nothing is copied.
class EmbeddedAssets final : public AssetProvider {
 public:
  EmbeddedAssets(std::span<const EmbeddedAsset> table, std::span<const std::string_view> hashes)
      : table_(table), hashes_(hashes) {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  std::span<const std::string_view> script_hashes() const override { return hashes_; }
  std::span<const std::string_view> inline_script_hashes(std::string_view) const override {
    return {};
  }

 private:
  std::span<const EmbeddedAsset> table_;
  std::span<const std::string_view> hashes_;
};

// The content type by the key's extension: HTML, the script type a module needs, CSS, SVG,
// the font types; "application/octet-stream" for anything else.
std::string_view content_type_for(std::string_view key);

}  // namespace vellora::framework

// The table that the build generates from the front end's build output.
namespace vellora::generated {
extern const std::span<const framework::EmbeddedAsset> assets;
extern const std::span<const std::string_view> script_hashes;
}  // namespace vellora::generated
