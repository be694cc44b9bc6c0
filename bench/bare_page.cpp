// The floor for the start-up benchmark: one window of our framework layer showing a tiny page
// from its asset table, started as the program is (the same builder, page scheme, window and
// automation switch), with nothing of Vellora's own.
//
//   build/bench/bare_page [--automation]

#include <brotli/encode.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "framework/application.hpp"
#include "framework/context.hpp"

namespace {

namespace fw = vellora::framework;

constexpr std::string_view kPage = R"html(<!doctype html>
<html>
<head><meta charset="utf-8"><title>Bare page</title></head>
<body>
<h1>Bare page</h1>
</body>
</html>
)html";

// The table holds Brotli bytes, as the program's does.
std::vector<std::uint8_t> compress(std::string_view text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::vector<std::uint8_t> out(size);
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                             text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                             out.data())) {
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool automation = argc > 1 && std::string_view(argv[1]) == "--automation";

  static const std::vector<std::uint8_t> page = compress(kPage);
  static const fw::EmbeddedAsset table[] = {{"/index.html", page}};

  // The window as large as the program's.
  fw::WindowConfig window;
  window.label = "main";
  window.url = "index.html";
  window.title = "Bare page";
  window.size = {1200, 800};

  fw::ApplicationContext context;
  context.config.product_name = "Bare page";
  context.config.version = "1.0.0";
  context.config.identifier = "com.orlenka.vellora.bare-page";
  context.config.windows.push_back(window);
  fw::SemVer version;
  version.major = 1;
  context.package_info = {"Bare page", version, "barepage"};
  context.assets = std::make_unique<fw::EmbeddedAssets>(table, std::span<const std::string_view>{});

  fw::Builder builder;
  builder.automation(automation);
  auto app = std::move(builder).build(std::move(context));
  if (!app) {
    std::cerr << app.error() << '\n';
    return 101;
  }
  std::cerr << app->run({}) << '\n';
  return 101;
}
