/*
 * Decodes a public key and checks a package's signature against it, with libsodium doing the
 * Base64, hashing and Ed25519 work. Input is decoded in two layers: the whole text into lines,
 * then single lines into raw bytes whose exact size is checked before fixed offsets are used.
 * minisign_verify proves the package first, then the trusted comment, and only then reads the
 * version from that comment.
 */
#include "app/update/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace wendivalo::app {
namespace {

bool sodium_ready() {
  // sodium_init runs on the first call only; it returns 1 when the library was already
  // initialised, which counts as ready.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The file's lines without their line ends; a last line end is optional.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  // "a\nb\n" and "a\nb" both give two lines, while "a\n\n" keeps its empty second one. The views
  // point into the caller's text, which must outlive them.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

std::string base64_encode(std::string_view bytes) {
  (void)sodium_ready();
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the closing NUL: 3 bytes get a buffer of 5 and a text of 4.
  out.resize(std::strlen(out.c_str()));
  return out;
}

base::Result<std::string> base64_decode(std::string_view text) {
  (void)sodium_ready();
  // The added 3 covers a partial last group: 7 characters get 6 bytes of room and decode to at
  // most 5.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium reports success even when it stops early at a foreign
  // character, so the end must be compared too. No characters are skipped: a line break inside the
  // text fails.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return base::fail("not Base64");
  }
  out.resize(length);
  return out;
}

base::Result<MinisignKey> minisign_key_read(std::string_view base64_file) {
  base::Result<std::string> file = base64_decode(base64_file);
  if (!file) return base::fail(kPublicKeyNotMinisign);
  const std::vector<std::string_view> lines = lines_of(*file);
  if (lines.size() != 2 || !lines[0].starts_with("untrusted comment:")) {
    return base::fail(kPublicKeyNotMinisign);
  }
  base::Result<std::string> raw = base64_decode(lines[1]);
  // 2 + 8 + 32 = 42 bytes; the copies below rely on this size.
  if (!raw || raw->size() != 42 || raw->substr(0, 2) != "Ed")
    return base::fail(kPublicKeyNotMinisign);
  MinisignKey key;
  std::memcpy(key.id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

base::Result<void> minisign_verify(const MinisignKey& key, std::string_view base64_signature_file,
                                   std::string_view package, std::string_view announced_version) {
  if (!sodium_ready()) return base::fail(kSignatureNotMinisign);
  base::Result<std::string> file = base64_decode(base64_signature_file);
  if (!file) return base::fail(kSignatureNotMinisign);
  const std::vector<std::string_view> lines = lines_of(*file);
  if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") ||
      !lines[2].starts_with(kTrusted)) {
    return base::fail(kSignatureNotMinisign);
  }
  base::Result<std::string> sig = base64_decode(lines[1]);
  base::Result<std::string> global = base64_decode(lines[3]);
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES) {
    return base::fail(kSignatureNotMinisign);
  }
  const std::string_view algorithm = std::string_view(*sig).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return base::fail(kSignatureUnknownAlgorithm);
  // A matching id proves nothing by itself: a signature by another key under this id passes here
  // and fails at the package check.
  if (std::memcmp(sig->data() + 2, key.id.data(), 8) != 0) return base::fail(kSignatureOtherKey);
  const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 10);

  int verified = -1;
  if (algorithm == "ED") {
    // BLAKE2b mixes the output length into its state, so a shorter hash would not be a prefix of
    // this one and would not verify.
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(package.data()),
                       package.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(signature, hash, sizeof hash, key.key.data());
  } else {
    verified = crypto_sign_verify_detached(signature,
                                           reinterpret_cast<const unsigned char*>(package.data()),
                                           package.size(), key.key.data());
  }
  if (verified != 0) return base::fail(kSignatureBadPackage);

  const std::string_view comment = lines[2].substr(kTrusted.size());
  // The global signature covers the 64 raw signature bytes followed directly by the comment
  // without its prefix, which ties the comment to this one signature.
  std::string signed_text(sig->data() + 10, crypto_sign_BYTES);
  signed_text.append(comment);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_text.data()),
                                  signed_text.size(), key.key.data()) != 0) {
    return base::fail(kSignatureBadComment);
  }

  std::string_view rest = comment;
  // The first "version:" field decides and is compared as plain text. In
  // "timestamp:1\tversion:0.13.9" the second pass finds it.
  for (;;) {
    const std::size_t tab = rest.find('\t');
    const std::string_view field = rest.substr(0, tab);
    if (field.starts_with("version:")) {
      const std::string_view signed_version = field.substr(8);
      if (signed_version == announced_version) return base::Result<void>();
      return base::fail("the update signature is for version " + std::string(signed_version) +
                        ", not " + std::string(announced_version));
    }
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  return base::fail(kSignatureNoVersion);
}

}  // namespace wendivalo::app
