// The embedded front end: every built file is in the table and comes back byte for byte, with
// the content type the web view needs and the script hash of the real script.

#include <filesystem>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "base/glib.hpp"
#include "framework/assets.hpp"
#include "support/support.hpp"

namespace vellora {
namespace {

// Found next to this source file rather than from the working directory, so the test works from
// any build folder; the front end must already be built there.
const std::filesystem::path kDist =
    std::filesystem::path(__FILE__).parent_path() / "../../frontend/dist";

framework::EmbeddedAssets embedded() {
  // Wraps the generated asset and script-hash tables that are built into the program.
  return framework::EmbeddedAssets(generated::assets, generated::script_hashes);
}

// Forms a Content-Security-Policy hash source: the SHA-256 digest of the bytes, base64-encoded and
// wrapped as 'sha256-…' with the quotes the policy syntax needs.
std::string hash_source(const std::string& bytes) {
  Unique<GChecksum, g_checksum_free> checksum(g_checksum_new(G_CHECKSUM_SHA256));
  g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  guint8 digest[32];
  // In and out: the buffer size goes in, and the digest length, 32 for SHA-256, comes out.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum.get(), digest, &length);
  Unique<gchar, g_free> base64(g_base64_encode(digest, length));
  return "'sha256-" + std::string(base64.get()) + "'";
}

TEST(Assets, EveryBuiltFileDecodesToItsBytes) {
  // Also counts regular files and compares the count with the table size, so the table can hold
  // neither extra nor missing entries.
  const auto assets = embedded();
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kDist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Keys are the path under the built folder with forward slashes and a leading '/'.
    const std::string key = "/" + std::filesystem::relative(entry.path(), kDist).generic_string();
    const auto got = assets.get(key);
    ASSERT_TRUE(got.has_value()) << key;
    const std::string expected = testing::read_file(entry.path());
    EXPECT_TRUE(std::string(got->begin(), got->end()) == expected) << key;
  }
  EXPECT_EQ(files, generated::assets.size());
  // Lookups are exact: case, the leading slash and a query string are not normalised away.
  EXPECT_FALSE(assets.get("/Index.html").has_value());
  EXPECT_FALSE(assets.get("index.html").has_value());
  EXPECT_FALSE(assets.get("/index.html?x=1").has_value());
}

TEST(Assets, EntryPageAndTheFilesItNames) {
  const auto page = embedded().get("/index.html");
  ASSERT_TRUE(page.has_value());
  const std::string html(page->begin(), page->end());
  for (const char* part : {"<html lang=\"en\"", "<title>Vellora</title>", "type=\"module\"",
                           "crossorigin", "./assets/index-", "<div id=\"root\"></div>"}) {
    EXPECT_NE(html.find(part), std::string::npos) << part;
  }
  std::vector<std::string> kinds;
  // Collects the suffix of every table entry so that each asset kind the page relies on is shown
  // to be present at least once.
  for (const auto& asset : generated::assets) {
    for (const char* suffix : {".js", ".js.map", ".css", ".woff2", ".woff", ".svg"}) {
      if (asset.key.ends_with(suffix)) kinds.emplace_back(suffix);
    }
  }
  for (const char* kind : {".js", ".js.map", ".css", ".woff2", ".woff", ".svg"}) {
    EXPECT_NE(std::ranges::find(kinds, kind), kinds.end()) << kind;
  }
}

// Bytes that fail to decompress give no value for their key.
TEST(Assets, BrokenCompressedBytesFindNothing) {
  static const std::uint8_t garbage[] = {0x1b, 0xff, 0x00, 0x42, 0x13};
  static const framework::EmbeddedAsset table[] = {{"/broken.js", garbage}};
  const framework::EmbeddedAssets assets(table, {});
  EXPECT_FALSE(assets.get("/broken.js").has_value());
}

TEST(Assets, ContentTypesByKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/index-a1b2c3d4.js", "text/javascript"},
      {"/assets/index-a1b2c3d4.css", "text/css"},
      {"/vellora.svg", "image/svg+xml"},
      {"/assets/bootstrap-icons-a1b2c3d4.woff2", "font/woff2"},
      {"/assets/bootstrap-icons-a1b2c3d4.woff", "font/woff"},
      {"/assets/index-a1b2c3d4.js.map", "application/json"},
      {"/notes.bin", "application/octet-stream"},
  };
  // '.js.map' maps to JSON even though it ends in '.map', and an unknown suffix falls back to
  // octet-stream.
  for (const auto& [key, type] : cases) EXPECT_EQ(framework::content_type_for(key), type) << key;
}

// Hashes every built script, then sorts both sides because the table's order is not fixed.
TEST(Assets, ScriptHashesAreThoseOfTheRealScripts) {
  std::vector<std::string> expected;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kDist)) {
    if (entry.path().extension() == ".js") {
      expected.push_back(hash_source(testing::read_file(entry.path())));
    }
  }
  ASSERT_FALSE(expected.empty());
  const auto assets = embedded();
  std::vector<std::string> got(assets.script_hashes().begin(), assets.script_hashes().end());
  std::ranges::sort(expected);
  std::ranges::sort(got);
  EXPECT_EQ(got, expected);
  // The entry page carries no inline script, so it needs no inline hashes.
  EXPECT_TRUE(assets.inline_script_hashes("/index.html").empty());
}

}  // namespace
}  // namespace vellora
