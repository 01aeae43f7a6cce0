/*
 * Checks the verifier and the key reader against signatures built by the fixtures and against
 * files written by the minisign program. Failures are compared by their exact text, so the tests
 * also pin which check refuses an input, not just that one does. Changing the order of checks in
 * minisign_verify, or a message, can therefore break them.
 */
#include "app/update/minisign.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/update/tests/update_fixtures.h"
#include "collector/testing/temp_folder.h"

namespace wendivalo::app {
namespace {

TEST(minisign_verify, accepts_the_configured_key_and_refuses_everything_else_with_its_text) {
  const TestKey key = TestKey::make();
  const TestKey other = TestKey::make();
  const std::string package = "the package bytes \x01\x02\x03";
  std::string changed = package;
  // Flips the lowest bit of the "p" in "package", making it "q": the length stays the same and
  // only the content differs.
  changed[4] = static_cast<char>(changed[4] ^ 1);
  auto k = minisign_key_read(key.public_key());
  ASSERT_TRUE(k) << k.error();

  // Each case is verified with the first key and the announced version 0.13.9; only the signature
  // and the package vary.
  struct Case {
    const char* name;
    std::string signature;
    std::string package;
    std::string expected;  // "" for accepted
  };
  const std::string comment = version_comment("0.13.9");
  const Case cases[] = {
      {"hashed ED", sign_package(key, package, comment), package, ""},
      {"legacy Ed",
       sign_package(key, package, comment,
                    {.hashed = false, .algorithm = "", .break_global = false}),
       package, ""},
      {"version among other fields", sign_package(key, package, "version:0.13.9\tfile:x"), package,
       ""},
      {"one changed byte", sign_package(key, package, comment), changed, kSignatureBadPackage},
      {"one changed byte, legacy",
       sign_package(key, package, comment,
                    {.hashed = false, .algorithm = "", .break_global = false}),
       changed, kSignatureBadPackage},
      {"another key", sign_package(other, package, comment), package, kSignatureOtherKey},
      {"another key under our id",
       [&] {
         // The other key pair under our id gets past the id comparison, so the Ed25519 check
         // itself has to refuse it.
         TestKey forged = other;
         forged.id = key.id;
         return sign_package(forged, package, comment);
       }(),
       package, kSignatureBadPackage},
      {"another version", sign_package(key, package, version_comment("0.13.10")), package,
       "the update signature is for version 0.13.10, not 0.13.9"},
      {"no version field", sign_package(key, package, "timestamp:1766900000\tfile:x"), package,
       kSignatureNoVersion},
      {"a corrupted global signature",
       sign_package(key, package, comment, {.hashed = true, .algorithm = "", .break_global = true}),
       package, kSignatureBadComment},
      {"an unknown algorithm",
       sign_package(key, package, comment,
                    {.hashed = true, .algorithm = "EC", .break_global = false}),
       package, kSignatureUnknownAlgorithm},
      {"not Base64", "this is not *base64*", package, kSignatureNotMinisign},
      {"Base64 of something else", base64_encode("hello\nworld\n"), package, kSignatureNotMinisign},
      {"empty", "", package, kSignatureNotMinisign},
  };
  for (const Case& c : cases) {
    auto verified = minisign_verify(*k, c.signature, c.package, "0.13.9");
    // Success is turned into an empty text, so one comparison covers accepted and refused cases,
    // and the name shows which case failed.
    EXPECT_EQ(verified ? std::string() : verified.error(), c.expected) << c.name;
  }
}

TEST(minisign_verify, a_changed_trusted_comment_fails_its_global_signature) {
  const TestKey key = TestKey::make();
  const std::string package = "bytes";
  auto file = base64_decode(sign_package(key, package, version_comment("0.13.8")));
  ASSERT_TRUE(file);
  std::string text = *file;
  // Both texts are 14 characters long, so the file keeps its form. The package signature still
  // holds and the comment now names the announced version, which leaves the global signature as
  // the only check that can refuse it.
  text.replace(text.find("version:0.13.8"), 14, "version:0.13.9");
  auto k = minisign_key_read(key.public_key());
  ASSERT_TRUE(k);
  auto verified = minisign_verify(*k, base64_encode(text), package, "0.13.9");
  ASSERT_FALSE(verified);
  EXPECT_EQ(verified.error(), kSignatureBadComment);
}

TEST(minisign_key_read, refuses_a_key_that_is_not_a_minisign_public_key) {
  const TestKey key = TestKey::make();
  // The inner 42 bytes take 56 Base64 characters; 152 outer characters stand for a whole key file
  // of 112 to 114 bytes.
  EXPECT_EQ(key.public_key().size(), 152u);
  // "AAAA" decodes to 3 bytes, a single line. The third text has a good comment but only 3 key
  // bytes, and the last fails at its comment line before its 42 bytes are looked at.
  for (const std::string& bad :
       {std::string(), std::string("AAAA"), base64_encode("untrusted comment: x\nAAAA\n"),
        base64_encode("no comment line\n" + base64_encode(std::string(42, 'E')) + "\n")}) {
    auto read = minisign_key_read(bad);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), kPublicKeyNotMinisign);
  }
}

std::string slurp(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are, which signatures depend on. A file that cannot be
  // opened reads as an empty text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The format proof: a key and a signature made by Debian's minisign verify
// here, and the same files with the version changed do not.
TEST(minisign_verify, reads_the_files_of_debians_minisign) {
  // The shell's exit status tells whether the program is there; without it the test is skipped,
  // not failed.
  if (std::system("command -v minisign >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "minisign is not installed";
  collector::testing::TempFolder dir;
  const auto pub = dir / "key.pub";
  const auto sec = dir / "key.sec";
  const auto pkg = dir / "wendivalo-0.13.9-linux-x86_64.tar.gz";
  std::ofstream(pkg, std::ios::binary) << "package made for the minisign proof";
  // -W makes a key without a password, so the command does not stop to ask for one; -f lets it
  // overwrite existing files.
  const std::string generate =
      "minisign -G -W -f -p '" + pub.string() + "' -s '" + sec.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(generate.c_str()), 0);
  // The C++ literal passes \t on to the shell, whose printf makes it the tab that separates the
  // fields. The version comes second, so the verifier has to step over the timestamp to find it.
  const std::string sign =
      "minisign -S -s '" + sec.string() + "' -m '" + pkg.string() +
      "' -t \"$(printf 'timestamp:1766900000\\tversion:0.13.9')\" >/dev/null 2>&1";
  ASSERT_EQ(std::system(sign.c_str()), 0);
  const std::string public_key = base64_encode(slurp(pub));
  EXPECT_EQ(public_key.size(), 152u);
  auto k = minisign_key_read(public_key);
  ASSERT_TRUE(k) << k.error();
  // minisign writes the signature beside the package, under the package's name with ".minisig"
  // added.
  const std::string signature = base64_encode(slurp(pkg.string() + ".minisig"));
  const std::string package = slurp(pkg);
  auto verified = minisign_verify(*k, signature, package, "0.13.9");
  EXPECT_TRUE(verified) << verified.error();
  // Key, signature and package are all good here, so the version comparison at the very end is
  // what refuses it.
  auto wrong = minisign_verify(*k, signature, package, "0.14.0");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), "the update signature is for version 0.13.9, not 0.14.0");
  // One added byte fails at the package signature, before the version is read.
  auto changed = minisign_verify(*k, signature, package + "x", "0.13.9");
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error(), kSignatureBadPackage);
}

}  // namespace
}  // namespace wendivalo::app
