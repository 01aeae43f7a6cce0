#include "platform/secret_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace wendivalo::platform {
namespace {

struct KeyFolder {
  KeyFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wendivalo-s-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) root = pattern;
  }
  ~KeyFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

unsigned mode_of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(secret_store_key_file, protects_and_opens_and_makes_its_key_private) {
  KeyFolder tmp;
  const std::filesystem::path folder = tmp.root / "deep" / "com.wendivalo.app";
  SecretStore store = secret_store_key_file(folder / "token.key");
  auto stored = store.protect("tok-123");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_TRUE(secret_is_protected(*stored));
  EXPECT_EQ(stored->find("tok-123"), std::string::npos);
  EXPECT_EQ(store.open(*stored), "tok-123");
  EXPECT_EQ(std::filesystem::file_size(folder / "token.key"), 32u);
  EXPECT_EQ(mode_of(folder / "token.key"), 0600u);
  EXPECT_EQ(mode_of(folder), 0700u);

  // A second protect of the same token differs (a fresh nonce) and opens alike,
  // also through another store on the same key file, as at the next start.
  auto again = store.protect("tok-123");
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *stored);
  EXPECT_EQ(secret_store_key_file(folder / "token.key").open(*stored), "tok-123");
}

TEST(secret_store_key_file, an_empty_token_stays_empty_and_makes_no_key) {
  KeyFolder tmp;
  SecretStore store = secret_store_key_file(tmp.root / "token.key");
  EXPECT_EQ(store.protect("").value(), "");
  EXPECT_FALSE(std::filesystem::exists(tmp.root / "token.key"));
}

TEST(secret_store_key_file, a_text_that_does_not_open_gives_none) {
  KeyFolder tmp;
  SecretStore store = secret_store_key_file(tmp.root / "a" / "token.key");
  const std::string stored = store.protect("tok-123").value();
  std::string flipped = stored;
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  const std::string other_key =
      secret_store_key_file(tmp.root / "b" / "token.key").protect("tok-123").value();
  const std::string cases[] = {
      flipped,                             // a damaged box
      "wv1:",                              // nothing after the mark
      "wv1:not base64!",                   // not Base64
      "wv1:AAAA",                          // too short for a nonce
      other_key,                           // another machine's key
      stored.substr(0, stored.size() - 4)  // cut short
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(store.open(text), std::nullopt);
  }
  // A store whose key file is missing opens nothing and makes no key.
  SecretStore keyless = secret_store_key_file(tmp.root / "c" / "token.key");
  EXPECT_EQ(keyless.open(stored), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(tmp.root / "c"));
}

TEST(secret_store_key_file, never_replaces_an_existing_key) {
  KeyFolder tmp;
  const std::filesystem::path key = tmp.root / "token.key";
  const std::string stored = secret_store_key_file(key).protect("tok").value();
  const auto before = std::filesystem::file_size(key);
  // A second store protects with the key on disk, not a new one.
  const std::string second = secret_store_key_file(key).protect("tok2").value();
  EXPECT_EQ(std::filesystem::file_size(key), before);
  EXPECT_EQ(secret_store_key_file(key).open(stored), "tok");
  EXPECT_EQ(secret_store_key_file(key).open(second), "tok2");
}

TEST(secret_store_narrow, narrows_wider_modes_only) {
  KeyFolder tmp;
  const std::filesystem::path folder = tmp.root / "cfg";
  std::filesystem::create_directory(folder);
  ::chmod(folder.c_str(), 0755);
  { std::ofstream(folder / "token.key") << "x"; }
  ::chmod((folder / "token.key").c_str(), 0644);
  secret_store_narrow(folder, folder / "token.key");
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(folder / "token.key"), 0600u);
  ::chmod(folder.c_str(), 0500);
  secret_store_narrow(folder, folder / "token.key");
  EXPECT_EQ(mode_of(folder), 0500u);  // already narrower: left alone
  ::chmod(folder.c_str(), 0700);
  secret_store_narrow(tmp.root / "missing", tmp.root / "missing" / "token.key");
  EXPECT_FALSE(std::filesystem::exists(tmp.root / "missing"));
}

TEST(secret_store_fake, round_trips_and_refuses_a_damaged_text) {
  SecretStore fake = secret_store_fake();
  const std::string stored = fake.protect("abc").value();
  EXPECT_TRUE(secret_is_protected(stored));
  EXPECT_EQ(fake.open(stored), "abc");
  EXPECT_EQ(fake.open("wv1:abc"), std::nullopt);
  EXPECT_EQ(fake.protect("").value(), "");
}

}  // namespace
}  // namespace wendivalo::platform
