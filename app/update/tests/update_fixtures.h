// Keys, signatures and packages made at test time for the updater's tests:
// an Ed25519 key pair in minisign's layout, signature files in both of its
// algorithms, and tar.gz packages written by libarchive.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/update/minisign.h"

namespace wendivalo::app {
namespace {

struct TestKey {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
  std::array<unsigned char, 8> id{};

  static TestKey make() {
    if (sodium_init() < 0) return {};
    TestKey k;
    crypto_sign_keypair(k.pk.data(), k.sk.data());
    randombytes_buf(k.id.data(), k.id.size());
    return k;
  }

  // The build's setting: Base64 of the two-line key file.
  std::string public_key() const {
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(id.data()), id.size());
    raw.append(reinterpret_cast<const char*>(pk.data()), pk.size());
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (auto it = id.rbegin(); it != id.rend(); ++it) {
      hex += kHex[*it >> 4];
      hex += kHex[*it & 15];
    }
    return base64_encode("untrusted comment: minisign public key " + hex + "\n" +
                         base64_encode(raw) + "\n");
  }
};

inline std::string ed25519(const TestKey& key, std::string_view message) {
  std::string sig(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       key.sk.data());
  return sig;
}

struct SignOptions {
  bool hashed = true;       // "ED"; false: the legacy "Ed"
  std::string algorithm{};  // forces the algorithm bytes when not empty
  bool break_global = false;
};

// The manifest's `signature`: Base64 of the four-line signature file.
inline std::string sign_package(const TestKey& key, std::string_view package,
                                std::string_view comment, SignOptions options = {}) {
  std::string signature;
  if (options.hashed) {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(package.data()),
                       package.size(), nullptr, 0);
    signature = ed25519(key, std::string_view(reinterpret_cast<const char*>(hash), sizeof hash));
  } else {
    signature = ed25519(key, package);
  }
  std::string line = options.algorithm.empty() ? (options.hashed ? "ED" : "Ed") : options.algorithm;
  line.append(reinterpret_cast<const char*>(key.id.data()), key.id.size());
  line += signature;
  std::string global = ed25519(key, signature + std::string(comment));
  if (options.break_global) global[5] = static_cast<char>(global[5] ^ 1);
  return base64_encode("untrusted comment: signature from minisign secret key\n" +
                       base64_encode(line) + "\ntrusted comment: " + std::string(comment) + "\n" +
                       base64_encode(global) + "\n");
}

inline std::string version_comment(std::string_view version) {
  return "timestamp:1766900000\tfile:wendivalo.tar.gz\tversion:" + std::string(version);
}

struct TarEntry {
  std::string name;
  std::string body;
  int type = AE_IFREG;  // AE_IFDIR, AE_IFLNK, AE_IFCHR, AE_IFIFO
  int mode = 0644;
  std::string link{};      // the target of a symbolic link
  std::string hardlink{};  // the target of a hard link
};

inline std::string tar_gz(const std::vector<TarEntry>& entries) {
  std::vector<char> out(1 << 20);
  std::size_t used = 0;
  archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open_memory(a, out.data(), out.size(), &used);
  for (const TarEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, static_cast<unsigned>(e.type));
    archive_entry_set_perm(entry, static_cast<mode_t>(e.mode));
    if (!e.link.empty()) archive_entry_set_symlink(entry, e.link.c_str());
    if (!e.hardlink.empty()) archive_entry_set_hardlink(entry, e.hardlink.c_str());
    if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, 0x0103);
    archive_entry_set_size(entry, e.type == AE_IFREG && e.hardlink.empty()
                                      ? static_cast<la_int64_t>(e.body.size())
                                      : 0);
    archive_write_header(a, entry);
    if (e.type == AE_IFREG && !e.body.empty()) archive_write_data(a, e.body.data(), e.body.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  return std::string(out.data(), used);
}

// The program of a package: a script that writes its arguments beside the
// install root (R/args.txt, R being three folders above bin/).
constexpr const char* kStubProgram =
    "#!/bin/sh\nroot=$(cd -P \"$(dirname \"$0\")/../../..\" && pwd)\necho \"$@\" > "
    "\"$root/args.tmp\" && "
    "mv \"$root/args.tmp\" \"$root/args.txt\"\n";

inline std::vector<TarEntry> good_package_entries(std::string_view version) {
  const std::string top = "wendivalo-" + std::string(version);
  return {{top + "/", "", AE_IFDIR, 0755, "", ""},
          {top + "/bin/", "", AE_IFDIR, 0755, "", ""},
          {top + "/bin/wendivalo", kStubProgram, AE_IFREG, 0755, "", ""},
          {top + "/share/readme.txt", "the new version\n", AE_IFREG, 0644, "", ""}};
}

}  // namespace
}  // namespace wendivalo::app
