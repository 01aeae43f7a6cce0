/*
 * Checks the embedded asset table against the files it was built from, so a stale, missing or
 * extra entry fails here. Expected values are worked out afresh from the source directory, the
 * voice table and the built clips, then compared with what the lookup, the decompressor and the
 * policy return. The tests share no state and can run in any order, but they need those
 * directories on disk at run time.
 */
#include "ui/assets.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// Binary mode keeps line endings untouched, which the byte and hash comparisons depend on. A file
// that cannot be opened gives an empty string, not an error.
std::string source_file(const std::string& name) {
  std::ifstream in(std::string(WENDIVALO_UI_SOURCE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ui_assets, app_js_decompresses_to_its_file_byte_for_byte) {
  const auto* asset = wendivalo::ui::asset_find("/app.js");
  ASSERT_NE(asset, nullptr);
  const auto file = source_file("app.js");
  // asset_bytes also returns an empty string on failure, so without this two failures would
  // compare equal.
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(wendivalo::ui::asset_bytes(*asset), file);
  EXPECT_EQ(asset->size, file.size());
  EXPECT_EQ(asset->content_type, "text/javascript; charset=utf-8");
}

// Builds a CSP hash source: the 32-byte digest becomes 44 characters of padded standard base64,
// and the buffer has one more for the terminating null.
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
    // Compares addresses, not contents: the search must land on this very entry. That holds only
    // while the table is sorted by path without duplicates, since lower_bound stops at the first
    // match.
    EXPECT_EQ(wendivalo::ui::asset_find(asset.path), &asset) << asset.path;
  }
}

TEST(ui_assets, the_policy_names_each_script_file_by_its_hash_in_path_order) {
  std::string expected = "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self'";
  int scripts = 0;
  for (const auto& asset : wendivalo::ui::assets()) {
    if (asset.path.ends_with(".js")) {
      // Hashes the file on disk, not the embedded copy. Dropping the leading slash makes the path
      // relative to the source directory.
      expected += " " + sha256_source(source_file(std::string(asset.path.substr(1))));
      ++scripts;
    }
  }
  EXPECT_GE(scripts, 3);
  EXPECT_EQ(wendivalo::ui::content_security_policy(), expected);
}

TEST(ui_assets, the_table_holds_every_asset_file_and_nothing_else) {
  // The pages, scripts and styles at the top of ui/, the modules in its
  // rooms, and what the build makes.
  std::set<std::string> expected = {"/fonts/inter-latin.woff2",   "/fonts/inter-latin-ext.woff2",
                                    "/fonts/sora-latin.woff2",    "/fonts/sora-latin-ext.woff2",
                                    "/fonts/OFL-inter.txt",       "/fonts/OFL-sora.txt",
                                    "/brand/horizontal-dark.png", "/brand/symbol-dark-48.png"};
  // Not recursive, so files in subdirectories have to be added separately.
  for (const auto& entry : std::filesystem::directory_iterator(WENDIVALO_UI_SOURCE_DIR)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".html" || ext == ".js" || ext == ".css")) {
      expected.insert("/" + entry.path().filename().string());
    }
  }
  int modules = 0;
  for (const char* room : {"shell", "radio", "account", "pages", "overlay", "texts"}) {
    const std::filesystem::path dir = std::filesystem::path(WENDIVALO_UI_SOURCE_DIR) / room;
    // A missing room is skipped; the count after the loop catches the case where none yields a
    // module.
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".js") {
        expected.insert("/" + std::string(room) + "/" + entry.path().filename().string());
        ++modules;
      }
    }
  }
  EXPECT_GT(modules, 0);
  // The clips of the voice table (key, language, priority, text) and their manifest.
  expected.insert("/voice/manifest.json");
  std::ifstream table(WENDIVALO_VOICE_TABLE);
  std::string row;
  // Drops the first line, so it is not counted as a clip.
  std::getline(table, row);
  int clips = 0;
  while (std::getline(table, row)) {
    const auto tab = row.find('\t');
    const auto tab2 = row.find('\t', tab + 1);
    // Also catches a row with no tab at all: tab is then npos, tab + 1 wraps to 0, and the second
    // search fails too.
    ASSERT_NE(tab2, std::string::npos) << row;
    // A row starting with car_left, tab, en, tab gives "/voice/en/car_left.mp3".
    expected.insert("/voice/" + row.substr(tab + 1, tab2 - tab - 1) + "/" + row.substr(0, tab) +
                    ".mp3");
    ++clips;
  }
  EXPECT_EQ(clips, 116);
  std::set<std::string> actual;
  for (const auto& asset : wendivalo::ui::assets()) {
    actual.insert(std::string(asset.path));
    EXPECT_FALSE(asset.content_type.empty()) << asset.path;
    EXPECT_EQ(wendivalo::ui::asset_bytes(asset).size(), asset.size) << asset.path;
  }
  EXPECT_EQ(actual, expected);
  // The set merges repeated paths, so only this size check reveals a duplicate entry.
  EXPECT_EQ(wendivalo::ui::assets().size(), actual.size());
}

TEST(ui_assets, clips_and_manifest_are_the_built_files_with_their_content_types) {
  struct Case {
    const char* path;
    const char* content_type;
  };
  for (const Case& c : {Case{"/voice/manifest.json", "application/json"},
                        Case{"/voice/en/car_left.mp3", "audio/mpeg"},
                        Case{"/voice/pt-BR/pit_entry.mp3", "audio/mpeg"}}) {
    const auto* asset = wendivalo::ui::asset_find(c.path);
    ASSERT_NE(asset, nullptr) << c.path;
    EXPECT_EQ(asset->content_type, c.content_type) << c.path;
    // The path starts with a slash, so no separator is added.
    std::ifstream in(std::string(WENDIVALO_UI_BUILT_DIR) + c.path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(file.empty()) << c.path;
    EXPECT_EQ(wendivalo::ui::asset_bytes(*asset), file) << c.path;
  }
}

TEST(ui_assets, the_brand_images_are_pngs_of_their_sizes) {
  struct Case {
    const char* path;
    unsigned width;
    unsigned height;
  };
  for (const Case& c :
       {Case{"/brand/horizontal-dark.png", 640, 159}, Case{"/brand/symbol-dark-48.png", 48, 48}}) {
    const auto* asset = wendivalo::ui::asset_find(c.path);
    ASSERT_NE(asset, nullptr) << c.path;
    const auto png = wendivalo::ui::asset_bytes(*asset);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads a big-endian number: bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. The cast to unsigned
    // char stops bytes from 128 up being sign-extended where char is signed.
    const auto be32 = [&](std::size_t at) {
      return (unsigned(static_cast<unsigned char>(png[at])) << 24) |
             (unsigned(static_cast<unsigned char>(png[at + 1])) << 16) |
             (unsigned(static_cast<unsigned char>(png[at + 2])) << 8) |
             unsigned(static_cast<unsigned char>(png[at + 3]));
    };
    // A PNG's IHDR data starts at offset 16, after the 8-byte signature and the chunk's length and
    // type: width, height, bit depth, then colour type at 25.
    EXPECT_EQ(be32(16), c.width) << c.path;
    EXPECT_EQ(be32(20), c.height) << c.path;
    EXPECT_EQ(png[25], 6) << c.path << ": RGBA, with transparency";
  }
}

}  // namespace
