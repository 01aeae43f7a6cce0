// Bytes as a public-key text and a signature text (split at the first NUL
// byte), verified against a fixed small package; and the whole input as a
// signature checked with a fixed test key. No crash, and whatever the test
// key accepts carries an Ed25519 signature by that key over the package (or
// its BLAKE2b-512 hash), checked here on its own.
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/update/minisign.h"

namespace {

constexpr std::string_view kPackage = "wendivalo-0.13.9 package for the fuzzer";

struct FixedKey {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  wendivalo::app::MinisignKey key;
};

const FixedKey& fixed_key() {
  static const FixedKey k = [] {
    if (sodium_init() < 0) std::abort();
    FixedKey out{};
    unsigned char seed[crypto_sign_SEEDBYTES];
    std::memset(seed, 7, sizeof seed);
    crypto_sign_seed_keypair(out.pk, out.sk, seed);
    std::memset(out.key.id.data(), 0x42, out.key.id.size());
    std::memcpy(out.key.key.data(), out.pk, sizeof out.pk);
    return out;
  }();
  return k;
}

// The Ed25519 part of an accepted signature, checked without the verifier.
bool really_signed(std::string_view base64_file) {
  auto file = wendivalo::app::base64_decode(base64_file);
  if (!file) return false;
  const std::size_t first = file->find('\n');
  if (first == std::string::npos) return false;
  std::size_t second = file->find('\n', first + 1);
  std::string line = file->substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto raw = wendivalo::app::base64_decode(line);
  if (!raw || raw->size() != 74) return false;
  const auto* sig = reinterpret_cast<const unsigned char*>(raw->data() + 10);
  if (raw->substr(0, 2) == "ED") {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(kPackage.data()), kPackage.size(),
                       nullptr, 0);
    return crypto_sign_verify_detached(sig, hash, sizeof hash, fixed_key().pk) == 0;
  }
  return crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(kPackage.data()), kPackage.size(),
                                     fixed_key().pk) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wendivalo::app;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = text.find('\0');
  const std::string_view key_text = text.substr(0, nul);
  const std::string_view signature = nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1);
  if (auto key = minisign_key_read(key_text)) (void)minisign_verify(*key, signature, kPackage, "0.13.9");
  if (minisign_verify(fixed_key().key, text, kPackage, "0.13.9") && !really_signed(text)) std::abort();
  // Raw bytes read as Base64 too, so the fuzzer reaches the file's lines.
  const std::string encoded = base64_encode(text);
  if (minisign_verify(fixed_key().key, encoded, kPackage, "0.13.9") && !really_signed(encoded)) std::abort();
  return 0;
}
