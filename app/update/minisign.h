// Update signatures in the minisign format, checked with libsodium.
//
// The public key is the Base64 of a two-line key file (an untrusted comment,
// then the Base64 of "Ed", the 8-byte key id and the 32-byte Ed25519 key).
// A signature is the Base64 of a four-line signature file: an untrusted
// comment; the Base64 of the algorithm ("Ed": the package signed as it is,
// "ED": its BLAKE2b-512 hash signed), the key id and the 64-byte signature;
// "trusted comment: " and its text; the Base64 of the global signature over
// the signature and that text. The trusted comment names the version it was
// signed for in a tab-separated field "version:<v>".
//
//   auto key = minisign_key_read(config.public_key);
//   auto ok = minisign_verify(*key, release.signature, package, "0.13.9");
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace wendivalo::app {

inline constexpr const char* kSignatureNotMinisign =
    "the update signature is not a minisign signature";
inline constexpr const char* kSignatureUnknownAlgorithm =
    "the update signature uses an unknown algorithm";
inline constexpr const char* kSignatureOtherKey = "the update was signed with another key";
inline constexpr const char* kSignatureBadPackage =
    "the update signature does not match the package";
inline constexpr const char* kSignatureBadComment =
    "the update signature's trusted comment does not verify";
inline constexpr const char* kSignatureNoVersion = "the update signature does not name its version";
inline constexpr const char* kPublicKeyNotMinisign =
    "the update public key is not a minisign public key";

struct MinisignKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

// `base64_file`: the Base64 of the key file (the build's setting).
base::Result<MinisignKey> minisign_key_read(std::string_view base64_file);

// The checks in order: form, algorithm, key id, package, trusted comment,
// version; the first that fails gives its text.
base::Result<void> minisign_verify(const MinisignKey& key, std::string_view base64_signature_file,
                                   std::string_view package, std::string_view announced_version);

// Base64 (the standard alphabet, with padding) both ways; none for text
// that is not Base64.
std::string base64_encode(std::string_view bytes);
base::Result<std::string> base64_decode(std::string_view text);

}  // namespace wendivalo::app
