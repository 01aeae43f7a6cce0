#include "ui/assets.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string source_file(const std::string& name) {
  std::ifstream in(std::string(WENDIVALO_UI_SOURCE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ui_assets, app_js_decompresses_to_its_file_byte_for_byte) {
  const auto* asset = wendivalo::ui::asset_find("/app.js");
  ASSERT_NE(asset, nullptr);
  const auto file = source_file("app.js");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(wendivalo::ui::asset_bytes(*asset), file);
  EXPECT_EQ(asset->size, file.size());
  EXPECT_EQ(asset->content_type, "text/javascript; charset=utf-8");
}

std::string sha256_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + base64 + "'";
}

TEST(ui_assets, only_exact_table_paths_are_found) {
  for (const char* path :
       {"/nope.js", "app.js", "/app.js?x=1", "/./app.js", "//app.js", "/APP.JS", "", "/"}) {
    EXPECT_EQ(wendivalo::ui::asset_find(path), nullptr) << path;
  }
  for (const auto& asset : wendivalo::ui::assets()) {
    EXPECT_EQ(wendivalo::ui::asset_find(asset.path), &asset) << asset.path;
  }
}

TEST(ui_assets, the_policy_names_each_script_file_by_its_hash_in_path_order) {
  std::string expected = "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self'";
  int scripts = 0;
  for (const auto& asset : wendivalo::ui::assets()) {
    if (asset.path.ends_with(".js")) {
      expected += " " + sha256_source(source_file(std::string(asset.path.substr(1))));
      ++scripts;
    }
  }
  EXPECT_GE(scripts, 3);
  EXPECT_EQ(wendivalo::ui::content_security_policy(), expected);
}

}  // namespace
