/*
 * Turns clear text into marked, encrypted text and back, with a key kept in a file. The two
 * functions of a store share one KeyFile: protect gets its key from key_get, which reads or makes
 * it, while open only accepts a key that already exists. Once obtained, the key stays in memory,
 * so later calls do not look at the file again. The fake store uses the same mark but needs
 * neither a key nor libsodium.
 */
#include "platform/secret_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace wendivalo::platform {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Owned jointly by both functions of a store and their copies. `lock` guards `key`; `path` is set
// before either function exists.
struct KeyFile {
  std::filesystem::path path;
  std::mutex lock;
  std::optional<Key> key;  // once read or made
};

std::string errno_text(int e) { return std::system_category().message(e); }

// sodium_init gives 1 when the library has already been started, so only a negative result counts
// as failure.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Exactly the key's bytes, or none (missing, short, unreadable).
std::optional<Key> key_read(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  Key key{};
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  unsigned char extra = 0;
  // Reading one byte past the key tells a longer file apart: 33 bytes are refused, not cut to 32.
  const bool longer = got == key.size() && ::read(fd, &extra, 1) > 0;
  ::close(fd);
  if (got != key.size() || longer) return std::nullopt;
  return key;
}

// Only the last folder is made with mode 0700; missing parents get the default mode, and an
// existing folder keeps its own. EEXIST is accepted because another process may make the folder
// after the check above it.
base::Result<void> folder_make(const std::filesystem::path& folder) {
  if (folder.empty()) return base::ok();
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return base::ok();
  if (folder.has_parent_path()) {
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (ec) return base::fail("creating " + folder.parent_path().string() + ": " + ec.message());
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return base::fail("creating " + folder.string() + ": " + errno_text(errno));
  }
  return base::ok();
}

// The lock is held from the check to the store, so two threads cannot both make a key. A failure
// is not remembered: the next call tries the file again.
base::Result<Key> key_get(KeyFile& file, bool make) {
  std::lock_guard<std::mutex> guard(file.lock);
  if (file.key) return *file.key;
  if (auto key = key_read(file.path)) {
    file.key = *key;
    return *key;
  }
  if (!make) return base::fail("no key");
  if (auto made = folder_make(file.path.parent_path()); !made) return base::fail(made.error());
  Key key{};
  randombytes_buf(key.data(), key.size());
  // O_EXCL refuses any existing file, so a key file of the wrong length is not overwritten: it
  // ends in the error below instead of a new key.
  const int fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int e = errno;
    // Another process made it first: take its key.
    if (e == EEXIST) {
      if (auto theirs = key_read(file.path)) {
        file.key = *theirs;
        return *theirs;
      }
    }
    return base::fail("creating " + file.path.string() + ": " + errno_text(e));
  }
  const bool written =
      ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  const int e = errno;
  ::close(fd);
  // A partly written file must go: key_read would refuse it, and O_EXCL would then block every
  // later attempt to make a key.
  if (!written) {
    ::unlink(file.path.c_str());
    return base::fail("writing " + file.path.string() + ": " + errno_text(e));
  }
  file.key = key;
  return key;
}

std::string base64(const std::vector<unsigned char>& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the terminating NUL: 3 bytes give 5, trimmed here to 4 characters.
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::optional<std::vector<unsigned char>> unbase64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<unsigned char> out(text.size());
  std::size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder reports success even when it stops early, so the comparison
  // with the text's end is what refuses trailing characters.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

void narrow(const std::filesystem::path& path, mode_t widest) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  // Bits are only taken away: with 0700 as the widest, 0755 becomes 0700, while 0500 is left
  // alone.
  if ((st.st_mode & 07777 & ~widest) != 0) ::chmod(path.c_str(), st.st_mode & widest);
}

}  // namespace

bool secret_is_protected(std::string_view stored) { return stored.starts_with(kSecretMark); }

SecretStore secret_store_key_file(std::filesystem::path key_path) {
  auto file = std::make_shared<KeyFile>();
  file->path = std::move(key_path);
  SecretStore store;
  store.protect = [file](std::string_view clear) -> base::Result<std::string> {
    if (clear.empty()) return std::string();
    if (!sodium_ready()) return base::fail("libsodium did not start");
    auto key = key_get(*file, true);
    if (!key) return base::fail(key.error());
    // Laid out as nonce, then MAC and ciphertext. A 3-byte token gives 24 + 16 + 3 = 43 bytes,
    // which is 60 Base64 characters after the mark.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   clear.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(),
                          box.data(), key->data());
    return std::string(kSecretMark) + base64(box);
  };
  store.open = [file](std::string_view stored) -> std::optional<std::string> {
    if (!secret_is_protected(stored) || !sodium_ready()) return std::nullopt;
    auto box = unbase64(stored.substr(kSecretMark.size()));
    // The smallest box holds a nonce and a MAC; anything shorter would make the size subtractions
    // below wrap around.
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
      return std::nullopt;
    }
    // No key is made here, since a new one could not open text stored under another.
    auto key = key_get(*file, false);
    if (!key) return std::nullopt;
    const std::size_t cipher = box->size() - crypto_secretbox_NONCEBYTES;
    std::string clear(cipher - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                   box->data() + crypto_secretbox_NONCEBYTES, cipher, box->data(),
                                   key->data()) != 0) {
      return std::nullopt;
    }
    return clear;
  };
  return store;
}

void secret_store_narrow(const std::filesystem::path& folder,
                         const std::filesystem::path& key_path) {
  narrow(folder, 0700);
  narrow(key_path, 0600);
}

SecretStore secret_store_fake() {
  SecretStore store;
  store.protect = [](std::string_view clear) -> base::Result<std::string> {
    if (clear.empty()) return std::string();
    return std::string(kSecretMark) + "<" + std::string(clear) + ">";
  };
  store.open = [](std::string_view stored) -> std::optional<std::string> {
    if (!secret_is_protected(stored)) return std::nullopt;
    std::string_view rest = stored.substr(kSecretMark.size());
    // "<tok>" gives "tok" and "<>" gives an empty token; the size check comes first because
    // front() and back() need a non-empty view.
    if (rest.size() < 2 || rest.front() != '<' || rest.back() != '>') return std::nullopt;
    return std::string(rest.substr(1, rest.size() - 2));
  };
  return store;
}

}  // namespace wendivalo::platform
